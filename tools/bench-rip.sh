#!/usr/bin/env bash
# The cost of ripping: a track of the simulated signal (5 minutes unless given) ripped under Wine
# through the ripper component, our CD library's extraction with jitter correction (its
# overlapping reads and seam search), the program's message pump after every chunk and
# LAME_ENC.DLL, against encoding the same PCM through TLameCoder alone. In both the signal is
# computed before the clock starts: the drive's reads are copies from it. Both with the component's default settings (128 kbit/s
# CBR, stereo, 44100 Hz). Prints both times and their ratio from one run; the goal is a rip at
# most 1.2 times the encoding alone. A benchmark, not a test.
#   tools/bench-rip.sh [BUILD_DIR] [MINUTES]      (defaults: build, 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
minutes=${2:-5}
bin="$build/win64/bin"
[ -f "$bin/rip_bench.exe" ] && [ -f "$bin/LAME_ENC.DLL" ] || {
  echo "bench-rip: build rip_bench.exe and LAME_ENC.DLL first ($bin)" >&2; exit 2; }
sectors=$(python3 -c "print(int(round($minutes * 60 * 75)))")

work=$(mktemp -d "$build/bench-rip.XXXXXX")
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="$build/wine/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX/drive_c" ] || "$root/tests/harness/wine-test" --build "$build" --init
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

read -r rip encode < <(wine "$bin/rip_bench.exe" "$sectors" "$(winpath "$work")" | tr -d '\r')
wineserver -w
python3 - "$minutes" "$sectors" "$rip" "$encode" "$work/rip.mp3" "$work/encode.mp3" <<'PY'
import os, sys
minutes, sectors, rip, encode = float(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
print(f"track: {minutes:g} min of the simulated signal ({sectors} sectors, 44100 Hz stereo), 128 kbit/s CBR")
print(f"rip (TCDRIP + extraction + message pump + LAME_ENC.DLL): {rip:.3f} s, {os.path.getsize(sys.argv[5])} bytes")
print(f"encode alone (TLameCoder + LAME_ENC.DLL):                {encode:.3f} s, {os.path.getsize(sys.argv[6])} bytes")
print(f"ratio rip / encode: {rip / encode:.2f}   (goal: at most 1.2)")
PY
