#!/usr/bin/env bash
# Run by wine-test with drive Q: mapped to a 64 KiB image whose bytes 4096-8191 are unreadable
# and drive R: labelled HARNESS with serial 12345678:
# checks that the harness's drive, identity and damage reach a Windows program as they would on
# a real damaged medium.
set -u
fail=0
check() { # expected-exit description command...
  local want=$1 what=$2; shift 2
  local out; out=$("$@" 2>&1); local got=$?
  if [ "$got" -ne "$want" ]; then echo "FAIL: $what (exit $got, want $want): $out"; fail=1; else echo "ok: $what"; fi
}
rc="$VELMORA_WIN64_BIN/readcheck.exe"
check 0 "raw read before the damaged range" $WINE "$rc" '\\.\Q:' 0 4096
check 1 "raw read over the damaged range fails" $WINE "$rc" '\\.\Q:' 3584 1024
check 0 "raw read after the damaged range" $WINE "$rc" '\\.\Q:' 8192 4096
check 1 "file read of the image over the damaged range fails" $WINE "$rc" "$VELMORA_IMAGE_Q_WIN" 4096 512
printf 'hello' > "$VELMORA_SCRATCH/drive-q/hello.txt"
check 0 "a file on the mapped folder reads" $WINE "$rc" 'Q:\hello.txt' 0 5
# With a raw device link Wine takes the identity from the medium itself, so the identity files
# are checked on R:, a drive without one.
vol=$($WINE "$rc" --volume 'R:\' 2>/dev/null | tr -d '\r')
case "$vol" in HARNESS\|12345678\|*) echo "ok: label and serial" ;; *) echo "FAIL: label and serial: $vol"; fail=1 ;; esac
exit $fail
