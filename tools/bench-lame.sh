#!/usr/bin/env bash
# Encoding speed of TLameCoder + LAME_ENC.DLL (under Wine) against Debian's lame command, on
# the same PCM and settings: the component's defaults, 128 kbit/s CBR, stereo, 44100 Hz, CRC,
# no tag frame. Prints both speeds (times real time) and their ratio from one run; the goal
# is a ratio of at least 0.8. A benchmark, not a test. Timed: for ours the encoding loop in
# lame_bench.exe (PCM already in memory, MP3 written to disk; Wine's start-up left out), for
# Debian's the whole lame command (its start-up is a few milliseconds).
#   tools/bench-lame.sh [BUILD_DIR] [SECONDS]      (defaults: build, 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-60}
bin="$build/win64/bin"
[ -f "$bin/lame_bench.exe" ] && [ -f "$bin/LAME_ENC.DLL" ] || {
  echo "bench-lame: build lame_bench.exe and LAME_ENC.DLL first ($bin)" >&2; exit 2; }
command -v lame >/dev/null || { echo "bench-lame: Debian's lame is not installed (tools/setup.sh)" >&2; exit 2; }

work=$(mktemp -d "$build/bench-lame.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A signal with some life in it, so the psychoacoustic model has work to do: a chord whose
# notes swell and fade, a slow vibrato and a little noise, different in the two channels.
python3 - "$work/in.pcm" "$seconds" <<'PY'
import array, math, random, sys
path, seconds = sys.argv[1], float(sys.argv[2])
rate = 44100
rnd = random.Random(7)
notes = [220.0, 277.18, 329.63, 440.0, 659.25]
out = array.array('h')
for i in range(int(rate * seconds)):
    t = i / rate
    left = right = 0.0
    for k, f in enumerate(notes):
        swell = 0.5 + 0.5 * math.sin(2 * math.pi * (0.2 + 0.07 * k) * t)
        v = swell * math.sin(2 * math.pi * f * t * (1 + 0.002 * math.sin(2 * math.pi * 5 * t)))
        left += v * (1 - 0.15 * k)
        right += v * (0.4 + 0.15 * k)
    noise = rnd.uniform(-0.05, 0.05)
    out.append(int(5000 * left + 3000 * noise))
    out.append(int(5000 * right - 3000 * noise))
if sys.byteorder != 'little':
    out.byteswap()
open(path, 'wb').write(out.tobytes())
PY

export WINEPREFIX="$build/wine/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX/drive_c" ] || "$root/tests/harness/wine-test" --build "$build" --init
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

ours=$(wine "$bin/lame_bench.exe" "$(winpath "$work/in.pcm")" "$(winpath "$work/ours.mp3")" | tr -d '\r')
wineserver -w

start=$(date +%s.%N)
lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m s -b 128 -p -t \
  "$work/in.pcm" "$work/lame.mp3" 2>/dev/null # lame warns on stderr that raw input may be seeked
end=$(date +%s.%N)

python3 - "$seconds" "$ours" "$start" "$end" "$work/ours.mp3" "$work/lame.mp3" <<'PY'
import os, sys
seconds, ours, start, end = map(float, sys.argv[1:5])
theirs = end - start
print(f"PCM: {seconds:g} s of 44100 Hz stereo, 128 kbit/s CBR stereo with CRC")
print(f"TLameCoder + LAME_ENC.DLL (Wine): {ours:.3f} s, {seconds / ours:.1f}x real time, "
      f"{os.path.getsize(sys.argv[5])} bytes")
print(f"Debian lame command:              {theirs:.3f} s, {seconds / theirs:.1f}x real time, "
      f"{os.path.getsize(sys.argv[6])} bytes")
print(f"speed ratio (ours / lame): {theirs / ours:.2f}   (goal: at least 0.8)")
PY
