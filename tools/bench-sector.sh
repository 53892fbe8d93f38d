#!/usr/bin/env bash
# Sector benchmark: the time zorvik's sector page takes to show a sector, measured from outside
# (tests/bench/sectorbench.cpp: from the change of the number box to the grid's finished paint),
# when the grid's contents change (two sectors of different random bytes) and when they do not
# (two sectors of the same bytes), against the same reads without any grid: the drive's geometry,
# its identity and the sector through the program's own disk module (goal: a show whose contents
# change under 300 ms). Each figure is the median of alternating runs (tests/bench/bench.sh). The
# drive is a mapped drive whose raw device is an image file; on a private Xvfb display.
#
#   bash tools/bench-sector.sh [WIN64_BIN]     (default: build/win64/bin, built beforehand)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/win64/bin}" && pwd)
. "$here/tests/bench/bench.sh"
work=$(mktemp -d)
bench_prefix "$(dirname "$bin")/../wine/bench-prefix" fonts
links=()
trap bench_cleanup EXIT
bash "$here/tools/assemble.sh" "$bin" "$work/program" >/dev/null
# Sectors 10 and 11 differ in (almost) every byte, 11 begins with a B; 20 and 21 hold the same
# bytes, from a V to a W. The grid is checked against them after the runs.
head -c $((64 * 512)) /dev/urandom > "$work/q.img"
put() { printf "$2" | dd of="$work/q.img" bs=1 seek="$1" conv=notrunc status=none; }
put $((11 * 512)) B; put $((20 * 512)) V; put $((20 * 512 + 511)) W
dd if="$work/q.img" of="$work/q.img" bs=512 skip=20 seek=21 count=1 conv=notrunc status=none
mkdir -p "$work/q"
ln -sfn "$work/q" "$WINEPREFIX/dosdevices/q:"; ln -sfn "$work/q.img" "$WINEPREFIX/dosdevices/q::"
links=(q: q::)
bench_display
title="Velmora 3.1"
vd() { wine "$bin/vdriver.exe" "$@"; }
side_show() { wine "$bin/sectorbench.exe" show "$title" "$1" "$2" | tr -d '\r'; }
side_changed() { side_show 10 11; }
side_same() { side_show 20 21; }
side_read() { wine "$bin/sectorbench.exe" read Q: 11 | tr -d '\r'; }

(cd "$work/program" && exec wine zorvik.exe >/dev/null 2>&1) &
zorvik_pid=$!
vd -t 60 wait "$title" >/dev/null
vd click "$title" SpeedButton7 >/dev/null
# Drive C: of the prefix may not show a sector: the page says so.
if [ "$(vd settle "$title" | tr -d '\r')" = box ]; then vd press OK >/dev/null; fi
drive=$(vd items "$title" DriveComboBox1 | tr -d '\r' | grep -i '^q:' | head -1) ||
  { echo "drive Q: is not in the sector page's drive list" >&2; exit 1; }
vd choose "$title" DriveComboBox1 "$drive" >/dev/null
if [ "$(vd settle "$title" | tr -d '\r')" = box ]; then vd press OK >/dev/null; fi

# A first run of each side warms the Wine server up.
side_changed >/dev/null; side_same >/dev/null; side_read >/dev/null
bench_alternate c=side_changed s=side_same r=side_read
# The grid shows the sector last shown, after either side.
cell_is() { # COL ROW WANTED SECTOR
  local got; got=$(vd cell "$title" StringGrid1 "$1" "$2" | tr -d '\r')
  [ "$got" = "$3" ] || { echo "cell $1,$2 shows \"$got\", sector $4 holds $3 there" >&2; exit 1; }
}
side_changed >/dev/null; cell_is 0 0 B 11
side_same >/dev/null; cell_is 0 0 V 21; cell_is 15 31 W 21
vd click "$title" Image2 >/dev/null 2>&1 || true
wait "$zorvik_pid" 2>/dev/null || true
zorvik_pid=
wineserver -w 2>/dev/null || true

cm=$(median "${c[@]}") sm=$(median "${s[@]}") readm=$(median "${r[@]}")
echo "one sector shown, median of $BENCH_RUNS alternating runs each:"
printf '  zorvik, the grid'"'"'s contents change:     %7.1f ms   (runs: %s)\n' "$cm" "$(runs_of "${c[@]}")"
printf '  zorvik, the grid'"'"'s contents unchanged:  %7.1f ms   (runs: %s)\n' "$sm" "$(runs_of "${s[@]}")"
printf '  the same reads without the grid:      %7.1f ms   (runs: %s)\n' "$readm" "$(runs_of "${r[@]}")"
echo "  contents change / reads $(ratio "$cm" "$readm"); unchanged / reads $(ratio "$sm" "$readm")" \
  "(goal: a change under 300 ms)"
