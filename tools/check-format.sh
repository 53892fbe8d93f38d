#!/usr/bin/env bash
# Format check: the C and C++ lines changed on this branch (committed or not) since it left main
# must be laid out as clang-format lays them out under the repo's .clang-format. Lines nobody
# changed are left alone: about a third of the files predate the check, and reformatting them
# whole would bury every real change of their history under layout.
#
#   bash tools/check-format.sh [BASE]   (default: $VELMORA_FORMAT_BASE, else the merge base of
#                                        HEAD and main; on main itself, the uncommitted changes)
#   bash tools/check-format.sh --self-test
# Exit 0 when the lines are formatted, 1 when not (the diff that would fix them is printed; apply
# it with `git clang-format BASE`), 77 outside a git checkout, 2 on any other error.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
formatter=$(command -v clang-format || true)
[ -n "$formatter" ] || { echo "check-format: clang-format is not installed (tools/setup.sh installs it)" >&2; exit 2; }

# check REPO BASE: the verdict on REPO's changes since BASE.
check() {
  local out code=0
  out=$(cd "$1" && git clang-format --binary "$formatter" --extensions c,h,cpp --diff "$2" 2>&1) || code=$?
  if grep -q '^diff --git' <<<"$out"; then
    echo "check-format: lines changed since $2 are not formatted as .clang-format says:"
    echo "$out"
    return 1
  fi
  [ "$code" = 0 ] || { echo "check-format: git clang-format failed: $out" >&2; return 2; }
  echo "check-format: the lines changed since $2 are formatted"
}

self_test() {
  local repo verdict failed=0
  repo=$(mktemp -d)
  trap 'rm -rf "$repo"' RETURN
  git -C "$repo" init -q -b main
  git -C "$repo" config user.email check@localhost
  git -C "$repo" config user.name check
  cp "$here/.clang-format" "$repo/"
  printf 'int  old = 1 ;\n' > "$repo/old.cpp" # laid out before the check came
  git -C "$repo" add . && git -C "$repo" commit -qm base
  local base; base=$(git -C "$repo" rev-parse HEAD)
  # name | change made after the base | committed? | verdict wanted
  local cases=(
    "nothing changed|:|no|0"
    "a formatted line beside old unformatted ones|printf 'int added = 2;\n' >> old.cpp|yes|0"
    "a new file formatted|printf 'int fresh();\n' > fresh.h|yes|0"
    "an unformatted line committed|printf 'int  bad=3;\n' >> old.cpp|yes|1"
    "an unformatted line not yet committed|printf 'int  bad=3;\n' >> old.cpp|no|1"
    "an unformatted new C file|printf 'int  bad(void){return 1;}\n' > bad.c|yes|1"
    "an unformatted line in a text file|printf 'int  bad=3;\n' > notes.txt|yes|0"
  )
  local entry name change commit want
  for entry in "${cases[@]}"; do
    IFS='|' read -r name change commit want <<<"$entry"
    git -C "$repo" checkout -q -B main "$base" && git -C "$repo" reset -q --hard "$base"
    git -C "$repo" clean -qfd
    git -C "$repo" checkout -q -b work
    (cd "$repo" && eval "$change")
    git -C "$repo" add -A
    if [ "$commit" = yes ]; then git -C "$repo" commit -qm change; fi
    verdict=0
    check "$repo" "$base" >/dev/null 2>&1 || verdict=$?
    if [ "$verdict" != "$want" ]; then
      echo "check-format self-test: $name: verdict $verdict, wanted $want" >&2
      failed=1
    fi
    git -C "$repo" checkout -q -f main && git -C "$repo" branch -qD work
  done
  [ "$failed" = 0 ] && echo "check-format self-test: every case gives its verdict"
  return "$failed"
}

if [ "${1:-}" = --self-test ]; then self_test; exit; fi
git -C "$here" rev-parse --git-dir >/dev/null 2>&1 || { echo "check-format: not a git checkout: nothing to compare"; exit 77; }
base=${1:-${VELMORA_FORMAT_BASE:-}}
if [ -z "$base" ]; then
  base=$(git -C "$here" merge-base HEAD main 2>/dev/null || git -C "$here" merge-base HEAD origin/main 2>/dev/null ||
    git -C "$here" rev-parse HEAD)
fi
check "$here" "$base"
