#!/usr/bin/env bash
# Image benchmark: the time zorvik takes to image a 64 MiB drive (a mapped drive whose raw device
# is an image file) into an image file, against dd bs=16k of the same image and against a bare
# Windows loop that opens the volume, reads 32 sectors and closes it at every step, as the
# sector routines do (goal: at most 1.3 times that loop). One run, on a private Xvfb display.
#
#   bash tools/bench-image.sh [WIN64_BIN]     (default: build/win64/bin, built beforehand)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/win64/bin}" && pwd)
work=$(mktemp -d)
export WINEPREFIX="${WINEPREFIX:-$(dirname "$bin")/../wine/bench-prefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
links=()
cleanup() {
  for l in "${links[@]}"; do rm -f "$WINEPREFIX/dosdevices/$l"; done
  kill ${xvfb:-} 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [ ! -d "$WINEPREFIX/drive_c" ]; then
  mkdir -p "$WINEPREFIX"; wineboot -i >/dev/null 2>&1
  bash "$here/tools/wine-fonts.sh" "$WINEPREFIX"; wineserver -w
fi
bash "$here/tools/assemble.sh" "$bin" "$work/program" >/dev/null
size=$((64 * 1024 * 1024)); sectors=$((size / 512))
mkdir -p "$work/q" "$work/r"
head -c "$size" /dev/urandom > "$work/q.img"
ln -sfn "$work/q" "$WINEPREFIX/dosdevices/q:"; ln -sfn "$work/q.img" "$WINEPREFIX/dosdevices/q::"
ln -sfn "$work/r" "$WINEPREFIX/dosdevices/r:"; links=(q: q:: r:)

n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
export DISPLAY=":$n"
now_ms() { python3 -c 'import time; print(f"{time.monotonic()*1000:.1f}")'; }

# dd of the same image, after one read that puts it in the page cache as Wine will find it.
cat "$work/q.img" > /dev/null
t0=$(now_ms); dd if="$work/q.img" of="$work/dd.img" bs=16k status=none; t1=$(now_ms)
dd_ms=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')

wine "$bin/imageloop.exe" Q: "$sectors" 'R:\warm.ima' >/dev/null # warms the server up
loop_ms=$(wine "$bin/imageloop.exe" Q: "$sectors" 'R:\loop.ima' | tr -d '\r')
cmp -s "$work/r/loop.ima" "$work/q.img" || { echo "the bare loop's image differs from the drive" >&2; exit 1; }

title="Velmora 3.1"
vd() { wine "$bin/vdriver.exe" "$@"; }
(cd "$work/program" && wine zorvik.exe >/dev/null 2>&1) &
vd -t 60 wait "$title"
vd click "$title" SpeedButton8
drive=$(vd items "$title" DriveComboBox1 | tr -d '\r' | grep -i '^q:' | head -1)
vd choose "$title" DriveComboBox1 "$drive"
vd type "$title" Edit2 'R:\zorvik.ima'
# From the moment the start creates the image file to the moment its last step is written.
python3 - "$work/r/zorvik.ima" "$size" > "$work/zorvik-ms" <<'PY' &
import os, sys, time
path, size = sys.argv[1], int(sys.argv[2])
deadline = time.monotonic() + 600
while not os.path.exists(path):
    if time.monotonic() > deadline: sys.exit(1)
    time.sleep(0.0002)
begin = time.monotonic()
while os.path.getsize(path) < size:
    if time.monotonic() > deadline: sys.exit(1)
    time.sleep(0.0002)
print(f"{(time.monotonic() - begin) * 1000:.1f}")
PY
poller=$!
vd click "$title" SpeedButton13
wait "$poller"
zorvik_ms=$(cat "$work/zorvik-ms")
for _ in $(seq 50); do [ "$(vd enabled "$title" SpeedButton14)" = 0 ] && break; sleep 0.2; done
cmp -s "$work/r/zorvik.ima" "$work/q.img" || { echo "zorvik's image differs from the drive" >&2; exit 1; }
vd click "$title" Image2 || true
wineserver -w 2>/dev/null || true

awk -v z="$zorvik_ms" -v l="$loop_ms" -v d="$dd_ms" 'BEGIN {
  printf "64 MiB drive to image: zorvik %.0f ms; bare open-read-close loop %.0f ms; dd bs=16k %.0f ms\n", z, l, d
  printf "zorvik / loop %.2f (goal at most 1.3); loop / dd %.1f; zorvik / dd %.1f\n", z / l, l / d, z / d
}'
