#!/usr/bin/env bash
# Start-up benchmark: the time from starting zorvik.exe in its assembled program folder to its
# first painted main window, against a minimal Win32 window program under the same Wine. Both
# start in turn several times (tests/bench/bench.sh); the medians and their ratio are printed
# (goal: at most 1.5). Runs on a private Xvfb display.
#
#   bash tools/bench-startup.sh [WIN64_BIN]     (default: build/win64/bin, built beforehand)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/win64/bin}" && pwd)
. "$here/tests/bench/bench.sh"
work=$(mktemp -d)
trap 'kill ${bench_xvfb:-} 2>/dev/null; rm -rf "$work"' EXIT
bash "$here/tools/assemble.sh" "$bin" "$work/program" >/dev/null
cp "$bin/minwin.exe" "$work/"
bench_prefix "$(dirname "$bin")/../wine/bench-prefix" fonts
bench_display

measure() { wine "$bin/startbench.exe" "$(winpath "$1")" "$(winpath "$2")" "$3" | tr -d '\r'; }
zorvik() { measure "$work/program" "$work/program/zorvik.exe" "Velmora 3.1"; }
minimal() { measure "$work" "$work/minwin.exe" "Minimal window"; }
# A first start of each warms the Wine server, the system libraries and the page cache up.
zorvik >/dev/null
minimal >/dev/null
bench_alternate z=zorvik m=minimal
wineserver -w 2>/dev/null || true

zm=$(median "${z[@]}") mm=$(median "${m[@]}")
echo "start to the first painted window, median of $BENCH_RUNS alternating runs each:"
printf '  zorvik:                %6.0f ms   (runs: %s)\n' "$zm" "$(runs_of "${z[@]}")"
printf '  minimal Win32 window:  %6.0f ms   (runs: %s)\n' "$mm" "$(runs_of "${m[@]}")"
echo "  ratio $(ratio "$zm" "$mm") (goal at most 1.5)"
