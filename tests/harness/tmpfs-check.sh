#!/usr/bin/env bash
# Drive T: is a 1 MiB tmpfs: Wine must report that size as the volume's total bytes.
set -u
read -r frag total free <<<"$VELMORA_STATFS_T"
[ "$((frag * total))" -eq 1048576 ] || { echo "FAIL: statfs of T: gives $frag x $total"; exit 1; }
vol=$($WINE "$VELMORA_WIN64_BIN/readcheck.exe" --volume 'T:\' | tr -d '\r')
case "$vol" in *"|1048576") echo "ok: T: is a 1 MiB volume under Wine ($vol)" ;; *) echo "FAIL: $vol"; exit 1 ;; esac
