#!/usr/bin/env bash
# Copy benchmark under Wine, from one run: the single-file worker copying a 256 MiB healthy file
# at block size 2048 against `dd bs=2048` of the same file (goal: at most 1.5 times dd's time),
# the same file with 1 % of its blocks unreadable (64 damaged ranges through the LD_PRELOAD
# library; goal: at most 3 times the healthy copy), and the process's peak working set copying
# a 16 MiB and a 256 MiB file (goal: the same within 1 MiB).
#
#   bash tools/bench-copy.sh [BUILD_DIR]     (default: build/, built beforehand)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
bin="$build/win64/bin"
work=$(mktemp -d "$build/bench-copy.XXXXXX")
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="${WINEPREFIX:-$build/wine/bench-prefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -d "$WINEPREFIX/drive_c" ]; then mkdir -p "$WINEPREFIX"; wineboot -i >/dev/null 2>&1; wineserver -w; fi
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

head -c $((256 << 20)) /dev/urandom > "$work/big.bin"
head -c $((16 << 20)) /dev/urandom > "$work/small.bin"
copy() { wine "$bin/copybench.exe" "$(winpath "$1")" "$(winpath "$2")" 2048 | tr -d '\r'; }
copy "$work/small.bin" "$work/warm.out" >/dev/null # the Wine server and the page cache warm up

start=$(date +%s.%N); dd if="$work/big.bin" of="$work/dd.out" bs=2048 status=none; stop=$(date +%s.%N)
calc() { python3 -c "print($1)"; }
dd_time=$(calc "$stop - $start")
read -r healthy peak_big < <(copy "$work/big.bin" "$work/healthy.out")
read -r _ peak_small < <(copy "$work/small.bin" "$work/small.out")
cmp "$work/big.bin" "$work/healthy.out" || { echo "the healthy copy differs"; exit 1; }

# 1 % of the 131072 blocks: 64 runs of 20 blocks, evenly spread.
ranges=$(python3 -c "
b=2048; n=131072; step=n//64
print(','.join(f'{i*step*b}-{(i*step+20)*b}' for i in range(64)))")
read -r damaged _ < <(VELMORA_BAD_FILE="$work/big.bin" VELMORA_BAD_RANGES="$ranges" \
  LD_PRELOAD="$build/bin/libvelmora_badblocks.so" copy "$work/big.bin" "$work/damaged.out")
# The damaged copy differs from the source in exactly the damaged blocks, which hold zeros.
python3 - "$work/big.bin" "$work/damaged.out" "$ranges" <<'PY' || { echo "the damaged copy is wrong"; exit 1; }
import sys
src = open(sys.argv[1], 'rb').read(); dst = open(sys.argv[2], 'rb').read()
assert len(src) == len(dst)
bad = [tuple(map(int, r.split('-'))) for r in sys.argv[3].split(',')]
at = 0
for a, b in bad:
    assert src[at:a] == dst[at:a] and dst[a:b] == bytes(b - a)
    at = b
assert src[at:] == dst[at:]
PY

printf 'dd bs=2048, 256 MiB:                 %8.3f s\n' "$dd_time"
printf 'copy, 256 MiB healthy:               %8.3f s   (%.2f x dd; goal <= 1.5)\n' "$healthy" "$(calc "$healthy / $dd_time")"
printf 'copy, 256 MiB with 1 %% unreadable:   %8.3f s   (%.2f x healthy; goal <= 3)\n' "$damaged" "$(calc "$damaged / $healthy")"
printf 'peak working set, 16 MiB file:       %8.1f MiB\n' "$(calc "$peak_small / 1048576")"
printf 'peak working set, 256 MiB file:      %8.1f MiB   (difference %.2f MiB; goal <= 1)\n' \
  "$(calc "$peak_big / 1048576")" "$(calc "($peak_big - $peak_small) / 1048576")"
