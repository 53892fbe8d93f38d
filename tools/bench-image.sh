#!/usr/bin/env bash
# Image benchmark: the time zorvik takes to image a 64 MiB drive (a mapped drive whose raw device
# is an image file) into an image file, against dd bs=16k of the same image, a bare Windows loop
# that opens the volume, positions it, reads 32 sectors and closes it at every step, and the same
# loop asking at every step what the sector routines ask at every transfer first: the version and
# the drive's free space in bytes and in clusters (tests/bench/imageloop.c; goal: zorvik at most
# 1.2 times that loop). Each figure is the median of alternating runs (tests/bench/bench.sh). On a
# private Xvfb display.
#
#   bash tools/bench-image.sh [WIN64_BIN]     (default: build/win64/bin, built beforehand)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/win64/bin}" && pwd)
. "$here/tests/bench/bench.sh"
# In memory where the machine has room: what one run leaves to be written back to a disk would
# otherwise be written while the next run is timed, and hold up its writes.
work=$(mktemp -d /dev/shm/bench-image.XXXXXX 2>/dev/null || mktemp -d)
bench_prefix "$(dirname "$bin")/../wine/bench-prefix" fonts
links=()
trap bench_cleanup EXIT
bash "$here/tools/assemble.sh" "$bin" "$work/program" >/dev/null
size=$((64 * 1024 * 1024)); sectors=$((size / 512))
mkdir -p "$work/q" "$work/r"
head -c "$size" /dev/urandom > "$work/q.img"
ln -sfn "$work/q" "$WINEPREFIX/dosdevices/q:"; ln -sfn "$work/q.img" "$WINEPREFIX/dosdevices/q::"
ln -sfn "$work/r" "$WINEPREFIX/dosdevices/r:"; links=(q: q:: r:)
bench_display
title="Velmora 3.1"
vd() { wine "$bin/vdriver.exe" "$@"; }
same() { cmp -s "$work/q.img" "$1" || { echo "$2's image differs from the drive" >&2; exit 1; }; }

# The sides, each printing its milliseconds; every image is checked and removed after its run.
side_dd() {
  local t0 t1
  t0=$(bench_now_ms); dd if="$work/q.img" of="$work/dd.img" bs=16k status=none; t1=$(bench_now_ms)
  same "$work/dd.img" dd; rm -f "$work/dd.img"
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }'
}
side_loop() { # [geometry]
  local ms
  ms=$(wine "$bin/imageloop.exe" Q: "$sectors" 'R:\loop.ima' "$@" | tr -d '\r')
  same "$work/r/loop.ima" "the bare loop"; rm -f "$work/r/loop.ima"
  printf '%s' "$ms"
}
side_zorvik() {
  local image="$work/r/zorvik.ima" poller ended=
  rm -f "$image" "$work/watching"
  vd type "$title" Edit2 'R:\zorvik.ima' >/dev/null
  # From the moment the start creates the image file to the moment its last step is written,
  # looked at every millisecond: a closer watch would take a processor from the job it times.
  python3 - "$image" "$size" "$work/watching" > "$work/zorvik-ms" <<'PY' &
import os, sys, time
path, size = sys.argv[1], int(sys.argv[2])
open(sys.argv[3], 'w').close()
deadline = time.monotonic() + 60
while not os.path.exists(path):
    if time.monotonic() > deadline: sys.exit(1)
    time.sleep(0.001)
begin = time.monotonic()
while os.path.getsize(path) < size:
    if time.monotonic() > deadline: sys.exit(1)
    time.sleep(0.001)
print(f"{(time.monotonic() - begin) * 1000:.1f}")
PY
  poller=$!
  # The start waits for the watch, so that the watch sees the file appear.
  for _ in $(seq 6000); do [ -e "$work/watching" ] && break; sleep 0.01; done
  vd click "$title" SpeedButton13 >/dev/null
  wait "$poller" || { echo "zorvik wrote no whole image in 60 s" >&2; exit 1; }
  for _ in $(seq 300); do [ "$(vd enabled "$title" SpeedButton14 | tr -d '\r')" = 0 ] && { ended=1; break; }; sleep 0.2; done
  [ -n "$ended" ] || { echo "zorvik's image job did not end in 60 s" >&2; exit 1; }
  same "$image" zorvik
  cat "$work/zorvik-ms"
}

(cd "$work/program" && exec wine zorvik.exe >/dev/null 2>&1) &
zorvik_pid=$!
vd -t 60 wait "$title" >/dev/null
vd click "$title" SpeedButton8 >/dev/null
drive=$(vd items "$title" DriveComboBox1 | tr -d '\r' | grep -i '^q:' | head -1)
vd choose "$title" DriveComboBox1 "$drive" >/dev/null

# dd reads the image after a first read has put it in the page cache, as Wine finds it; a first
# run of each loop and of zorvik warms the Wine server up.
cat "$work/q.img" > /dev/null
side_loop >/dev/null; side_loop geometry >/dev/null; side_zorvik >/dev/null
bench_alternate d=side_dd l=side_loop g="side_loop geometry" z=side_zorvik
vd click "$title" Image2 >/dev/null 2>&1 || true
wait "$zorvik_pid" 2>/dev/null || true
zorvik_pid=

dm=$(median "${d[@]}") lm=$(median "${l[@]}") gm=$(median "${g[@]}") zm=$(median "${z[@]}")
echo "64 MiB drive to an image file, median of $BENCH_RUNS alternating runs each:"
printf '  dd bs=16k:                                   %7.0f ms   (runs: %s)\n' "$dm" "$(runs_of "${d[@]}")"
printf '  bare loop: open, position, read, close:      %7.0f ms   (runs: %s)\n' "$lm" "$(runs_of "${l[@]}")"
printf '  bare loop with version and free space first: %7.0f ms   (runs: %s)\n' "$gm" "$(runs_of "${g[@]}")"
printf '  zorvik:                                      %7.0f ms   (runs: %s)\n' "$zm" "$(runs_of "${z[@]}")"
echo "  zorvik / loop with geometry $(ratio "$zm" "$gm") (goal at most 1.2);" \
  "loop with geometry / loop $(ratio "$gm" "$lm"); loop / dd $(ratio "$lm" "$dm"); zorvik / dd $(ratio "$zm" "$dm")"
