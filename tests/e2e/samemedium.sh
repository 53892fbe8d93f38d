#!/usr/bin/env bash
# End to end under Wine and Xvfb (run by tests/harness/wine-test --xvfb --drive W --drive T):
# a whole-medium copy of the mapped drive W: into its own root, into a folder of it, and into
# the root of a second letter V: of the same folder is refused with the program's message, and
# no file of W: changes (no probe file appears either). A copy of W: to T: still runs.
# Screenshots go to $VELMORA_SHOT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/e2e/common.sh"
W="$VELMORA_SCRATCH/drive-w" T="$VELMORA_SCRATCH/drive-t"
# A second letter of W's folder, as SUBST or a mapped share makes one.
v_link="$WINEPREFIX/dosdevices/v:"
rm -f "$v_link"; ln -s "$W" "$v_link"
trap 'rm -f "$v_link"; end_started' EXIT

mkdir -p "$W/docs/old"
head -c 300000 /dev/urandom > "$W/big.bin"
printf 'report' > "$W/docs/report.doc"; printf 'old' > "$W/docs/old/note.txt"
sums() { (cd "$W" && find . -type f | sort | xargs sha256sum); }
before=$(sums)

run_program $WINE zorvik.exe
zorvik=$started_pid
wait_window

vd click "$title" SpeedButton3
expect_idle "the whole-medium page"
choose_drive W
for target in 'W:\' 'W:\docs\' 'V:\'; do
  vd type "$title" Edit2 "$target"
  vd click "$title" SpeedButton13
  box=$(wait_box)
  shoot "refused-$(printf '%s' "$target" | tr -dc 'A-Za-z')"
  vd press OK >/dev/null
  expect "the refusal of $target" "$box" "$(lang TargetOnSourceMedium)"
  expect_idle "after refusing $target"
  expect_value "the start button after refusing $target" 1 enabled "$title" SpeedButton13
done
expect "the files of W: after the refusals" "$(sums)" "$before"
[ ! -e "$W/a" ] || fail "the probe file was written to the source"

# Another medium is a target as before.
mkdir -p "$T/rescue"
vd type "$title" Edit2 'T:\rescue\'
vd click "$title" SpeedButton13
settle >/dev/null
wait_job_end
cmp "$W/big.bin" "$T/rescue/big.bin" || fail "the copy to T: differs from its source"
expect "the files of W: after the copy to T:" "$(sums)" "$before"

vd click "$title" Image2 || fail "close icon not clickable"
wait_exit "$zorvik" "the close icon did not end the program"
echo "screenshots in $shots"
all_passed
