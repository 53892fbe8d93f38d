#!/usr/bin/env bash
# The adapter's seek after a failed read, over a file whose bytes 4096 to 6143 cannot be read
# (the harness's --unreadable-file): once with the position left where it was by the failed
# read, once with it moved over the readable bytes before the damage.
set -euo pipefail
python3 -c "
import sys
sys.stdout.buffer.write(bytes(i % 251 for i in range(10000)))" > "$VELMORA_SCRATCH/damaged.bin"
for moves in 0 1; do
  echo "failed reads with VELMORA_BAD_MOVES=$moves"
  out=$(VELMORA_BAD_MOVES=$moves "$WINE" "$VELMORA_WIN64_BIN/files_wine_tests.exe" \
    --gtest_filter='Win32DamagedFile.*' 2>&1 | tr -d '\r') || { printf '%s\n' "$out"; exit 1; }
  printf '%s\n' "$out"
  grep -q '^\[  PASSED  \] 1 test' <<<"$out" || { echo "the damaged-file test did not run" >&2; exit 1; }
done
