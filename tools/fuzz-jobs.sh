#!/usr/bin/env bash
# Hunts faults of the job paths with fresh seeds for as long as asked: the property test of
# tests/engines/PathsPropertyTest.cpp over random sequences of user actions and world changes,
# each failing sequence shrunk to its shortest form and printed with its seed and a replay line.
#
#   tools/fuzz-jobs.sh [MINUTES]          (default 10)
#
# Environment: BUILD_DIR (default build), JOBS_FUZZ_LEAVE_OUT (a list of move, unreadable,
# full (disks fill up, flushes fail), media, subst, long, relative, missing (sources always
# exist), held (a stopped worker is let go at once), masks (the whole-medium page lists every
# file with one pattern), busy (media come and go only while no job runs): kinds of step left
# out, to look past a fault that every run finds first), JOBS (default 3: how many hunts run
# side by side).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-10}
build=${BUILD_DIR:-$here/build}
jobs=${JOBS:-3}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WINDOWS_BUILDS=OFF >/dev/null
fi
cmake --build "$build" -j 3 --target jobs_paths_property >/dev/null
binary="$build/bin/jobs_paths_property"
[[ -x "$binary" ]] || binary=$(find "$build" -name jobs_paths_property -type f -perm -u+x | head -n 1)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
end=$(( $(date +%s) + minutes * 60 ))

# One hunter: runs seeds from a fresh start until the time is up; each run ends at its first
# failure, which is kept, and the hunt goes on from the next seed.
hunt() {
  local n=$1 seed left
  seed=$(( ( $(od -An -N4 -tu4 /dev/urandom) % 1000000000 ) * 1000 + 1000000 ))
  while left=$(( end - $(date +%s) )); (( left > 0 )); do
    JOBS_FUZZ_SEED=$seed JOBS_FUZZ_SECONDS=$left "$binary" >"$out/run.$n" 2>&1 || true
    if grep -q '^seed ' "$out/run.$n"; then
      sed -n '/^seed /,/^Replay:/p' "$out/run.$n" >>"$out/failures.$n"
      echo >>"$out/failures.$n"
      seed=$(( $(sed -n 's/^seed \([0-9]*\).*/\1/p' "$out/run.$n" | head -n 1) + 1 ))
    else
      grep 'sequence(s) from seed' "$out/run.$n" >>"$out/passed.$n" || true
      break
    fi
  done
}
for ((i = 0; i < jobs; i++)); do hunt "$i" & done
wait

# No hunter may have kept a passing count (each found a failure): that is no error of the count.
ran=$({ cat "$out"/passed.* 2>/dev/null || true; } | awk '{s += $1} END {print s + 0}')
if ls "$out"/failures.* >/dev/null 2>&1; then
  cat "$out"/failures.*
  echo "fuzz-jobs: $(cat "$out"/failures.* | grep -c '^seed ') failing sequence(s) found in $minutes minute(s)"
  exit 1
fi
echo "fuzz-jobs: $ran sequence(s) in $minutes minute(s) kept every rule"
