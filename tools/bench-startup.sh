#!/usr/bin/env bash
# Start-up benchmark: the time from starting zorvik.exe in its assembled program folder to its
# first painted main window, against a minimal Win32 window program under the same Wine, and
# their ratio from one run (goal: at most 1.5). Runs on a private Xvfb display.
#
#   bash tools/bench-startup.sh [WIN64_BIN]     (default: build/win64/bin, built beforehand)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/win64/bin}" && pwd)
work=$(mktemp -d)
trap 'kill ${xvfb:-} 2>/dev/null; rm -rf "$work"' EXIT
bash "$here/tools/assemble.sh" "$bin" "$work/program" >/dev/null
cp "$bin/minwin.exe" "$work/"

export WINEPREFIX="${WINEPREFIX:-$(dirname "$bin")/../wine/bench-prefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -d "$WINEPREFIX/drive_c" ]; then
  mkdir -p "$WINEPREFIX"; wineboot -i >/dev/null 2>&1
  bash "$here/tools/wine-fonts.sh" "$WINEPREFIX"; wineserver -w
fi
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
export DISPLAY=":$n"

winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
measure() { wine "$bin/startbench.exe" "$(winpath "$1")" "$(winpath "$2")" "$3"; }
# A first start warms the Wine server and the system libraries up for both.
measure "$work" "$work/minwin.exe" "Minimal window" >/dev/null
zorvik=$(measure "$work/program" "$work/program/zorvik.exe" "Velmora 3.1")
minimal=$(measure "$work" "$work/minwin.exe" "Minimal window")
wineserver -w 2>/dev/null || true
ratio=$(awk -v a="$zorvik" -v b="$minimal" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "zorvik: $zorvik ms to the first painted window; minimal Win32 window: $minimal ms; ratio $ratio (goal at most 1.5)"
