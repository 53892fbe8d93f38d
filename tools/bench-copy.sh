#!/usr/bin/env bash
# Copy benchmark under Wine. Each figure is the median of alternating runs
# (tests/bench/bench.sh):
# - the single-file worker copying a 256 MiB healthy file at block size 2048, against `dd bs=2048`
#   of the same file (goal: at most 1.2 times dd) and against a bare Win32 loop making the calls
#   the worker must make per block, the seek before each read, the read and the write
#   (tests/bench/copyloop.c; goal: at most 1.1 times the loop);
# - the same file with 1 % of its blocks unreadable (64 damaged ranges through the LD_PRELOAD
#   library; goal: at most 3 times the healthy copy);
# - the process's peak working set copying a 16 MiB and a 256 MiB file (goal: the same within
#   1 MiB).
#
#   bash tools/bench-copy.sh [BUILD_DIR]     (default: build/, built beforehand)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
bin="$build/win64/bin"
. "$here/tests/bench/bench.sh"
# In memory where the machine has room: what one run leaves to be written back to a disk would
# otherwise be written while the next run is timed.
work=$(mktemp -d /dev/shm/bench-copy.XXXXXX 2>/dev/null || mktemp -d "$build/bench-copy.XXXXXX")
trap 'rm -rf "$work"' EXIT
bench_prefix "$build/wine/bench-prefix"

head -c $((256 << 20)) /dev/urandom > "$work/big.bin"
head -c $((16 << 20)) /dev/urandom > "$work/small.bin"
# 1 % of the 131072 blocks: 64 runs of 20 blocks, evenly spread.
ranges=$(python3 -c "
b=2048; n=131072; step=n//64
print(','.join(f'{i*step*b}-{(i*step+20)*b}' for i in range(64)))")

copy() { wine "$bin/copybench.exe" "$(winpath "$1")" "$(winpath "$2")" 2048 | tr -d '\r'; }
# The sides, each printing its seconds; every copy is checked and removed before the next run.
side_dd() {
  local start stop
  start=$(bench_now_ms)
  dd if="$work/big.bin" of="$work/dd.out" bs=2048 status=none
  stop=$(bench_now_ms)
  cmp -s "$work/big.bin" "$work/dd.out" || { echo "dd's copy differs" >&2; exit 1; }
  rm -f "$work/dd.out"
  awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.3f", (b - a) / 1000 }'
}
side_loop() {
  local s
  s=$(wine "$bin/copyloop.exe" "$(winpath "$work/big.bin")" "$(winpath "$work/loop.out")" 2048 | tr -d '\r')
  cmp -s "$work/big.bin" "$work/loop.out" || { echo "the bare loop's copy differs" >&2; exit 1; }
  rm -f "$work/loop.out"
  printf '%s' "$s"
}
side_worker() {
  local s peak
  read -r s peak < <(copy "$work/big.bin" "$work/healthy.out")
  cmp -s "$work/big.bin" "$work/healthy.out" || { echo "the healthy copy differs" >&2; exit 1; }
  rm -f "$work/healthy.out"
  echo "$peak" > "$work/peak-big"
  printf '%s' "$s"
}
side_damaged() {
  local s
  read -r s _ < <(VELMORA_BAD_FILE="$work/big.bin" VELMORA_BAD_RANGES="$ranges" \
    LD_PRELOAD="$build/bin/libvelmora_badblocks.so" copy "$work/big.bin" "$work/damaged.out")
  # The damaged copy differs from the source in exactly the damaged blocks, which hold zeros.
  python3 - "$work/big.bin" "$work/damaged.out" "$ranges" <<'PY' || { echo "the damaged copy is wrong" >&2; exit 1; }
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
  rm -f "$work/damaged.out"
  printf '%s' "$s"
}

# One copy of each kind first: the Wine server and the page cache warm up.
copy "$work/small.bin" "$work/warm.out" >/dev/null
side_dd >/dev/null
side_loop >/dev/null
side_worker >/dev/null
bench_alternate d=side_dd l=side_loop w=side_worker x=side_damaged
peak_big=$(cat "$work/peak-big")
read -r _ peak_small < <(copy "$work/small.bin" "$work/small.out")
cmp -s "$work/small.bin" "$work/small.out" || { echo "the small copy differs" >&2; exit 1; }

dm=$(median "${d[@]}") lm=$(median "${l[@]}") wm=$(median "${w[@]}") xm=$(median "${x[@]}")
calc() { python3 -c "print($1)"; }
echo "256 MiB at 2048 bytes a block, median of $BENCH_RUNS alternating runs each:"
printf '  dd bs=2048:                        %8.3f s   (runs: %s)\n' "$dm" "$(runs_of "${d[@]}")"
printf '  bare loop (seek, read, write):     %8.3f s   (runs: %s)\n' "$lm" "$(runs_of "${l[@]}")"
printf '  copy worker, healthy:              %8.3f s   (runs: %s)\n' "$wm" "$(runs_of "${w[@]}")"
printf '    %s x dd (goal at most 1.2); %s x the bare loop (goal at most 1.1)\n' "$(ratio "$wm" "$dm")" "$(ratio "$wm" "$lm")"
printf '  copy worker, 1 %% unreadable:       %8.3f s   (runs: %s)\n' "$xm" "$(runs_of "${x[@]}")"
printf '    %s x healthy (goal at most 3)\n' "$(ratio "$xm" "$wm")"
printf 'peak working set, 16 MiB file:       %8.1f MiB\n' "$(calc "$peak_small / 1048576")"
printf 'peak working set, 256 MiB file:      %8.1f MiB   (difference %.2f MiB; goal at most 1)\n' \
  "$(calc "$peak_big / 1048576")" "$(calc "($peak_big - $peak_small) / 1048576")"
