#!/usr/bin/env bash
# Run by wine-test with drive Q: mapped to a 64 KiB image whose bytes 4096-8191 are unreadable
# and drive R: labelled HARNESS with serial 12345678, its file gated.bin gated (--gated):
# checks that the harness's drive, identity and damage reach a Windows program as they would on
# a real damaged medium, and that the gate holds a read.
set -u
fail=0
# readcheck prints "read N", "failed ERROR" or "open-failed ERROR" whenever it runs; an exit
# without such a line is Wine's own (it could not start the program: 1 or 53), whose code says
# nothing of the read: the run is tried again for up to 60 s.
check() { # expected-exit description command...
  local want=$1 what=$2; shift 2
  local out got end=$((SECONDS + 60))
  while :; do
    got=0; out=$("$@" 2>&1) || got=$?
    grep -q '^\(read\|failed\|open-failed\) ' <<<"$out" && break
    echo "readcheck did not run (exit $got): $out" >&2
    [ "$SECONDS" -lt "$end" ] || { echo "FAIL: $what: readcheck did not run within 60 s"; fail=1; return; }
    sleep 0.5
  done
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
# The gate: a read covering the gate's offset waits while the gate file exists, of the damaged
# image and of a file named with --gated, and goes on when it is removed.
wait_until() { # wait_until COMMAND...: true once it succeeds, false after 60 s
  local end=$((SECONDS + 60))
  until "$@" 2>/dev/null; do [ "$SECONDS" -lt "$end" ] || return 1; sleep 0.1; done
}
printf 'gated bytes' > "$VELMORA_SCRATCH/drive-r/gated.bin"
for spec in '\\.\Q:|8192|512' 'R:\gated.bin|0|5'; do
  IFS='|' read -r path offset length <<<"$spec"
  gate="$VELMORA_SCRATCH/gate"
  rm -f "$gate.waiting"; touch "$gate"
  VELMORA_GATE="$offset:$gate" $WINE "$rc" "$path" "$offset" "$length" >/dev/null 2>&1 &
  reader=$!
  if wait_until test -e "$gate.waiting" && kill -0 "$reader" 2>/dev/null; then
    echo "ok: $path: the read waits at the gate"
  else echo "FAIL: $path: the read did not wait at the gate"; fail=1; fi
  rm -f "$gate"
  if wait "$reader"; then echo "ok: $path: the read goes on when the gate opens"
  else echo "FAIL: $path: the read failed after the gate opened"; fail=1; fi
done
exit $fail
