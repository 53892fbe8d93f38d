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
lang() { sed -n "$(($1 + 1))p" "$prog/lang/lang.eng" | tr -d '\r'; }
# Waits up to 60 s until the command succeeds; fails with the message otherwise.
wait_until() { # wait_until MESSAGE COMMAND...
  local message=$1; shift
  for _ in $(seq 300); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  fail "$message (60 s)"; return 1
}
enabled_now() { [ "$(vd -t 1 enabled "$title" "$1")" = 1 ]; }
job_ended() { [ "$(vd -t 1 enabled "$title" SpeedButton14)" = 0 ]; }

# A second letter of W's folder, as SUBST or a mapped share makes one.
v_link="$WINEPREFIX/dosdevices/v:"
rm -f "$v_link"; ln -s "$W" "$v_link"
zorvik=
cleanup() {
  rm -f "$v_link"
  # A failed run may leave the program behind a box; it is ended so that the prefix empties.
  if [ -n "$zorvik" ]; then
    $WINE taskkill /f /im zorvik.exe >/dev/null 2>&1 || true
    wait "$zorvik" 2>/dev/null || true
  fi
}
trap cleanup EXIT

mkdir -p "$W/docs/old"
head -c 300000 /dev/urandom > "$W/big.bin"
printf 'report' > "$W/docs/report.doc"; printf 'old' > "$W/docs/old/note.txt"
sums() { (cd "$W" && find . -type f | sort | xargs sha256sum); }
before=$(sums)

(cd "$prog" && $WINE zorvik.exe >/dev/null 2>&1) &
zorvik=$!
vd -t 60 wait "$title" || { echo "FAIL: no window"; exit 1; }
wait_until "the menu did not become usable" enabled_now SpeedButton3

vd click "$title" SpeedButton3
wait_until "the whole-medium page did not open" enabled_now SpeedButton13
item=$(vd items "$title" DriveComboBox1 | grep -in '^w:' | cut -d: -f1)
[ -n "$item" ] || fail "drive W: is not in the drive box"
vd choose "$title" DriveComboBox1 "#$((item - 1))"
for target in 'W:\' 'W:\docs\' 'V:\'; do
  vd type "$title" Edit2 "$target"
  vd click "$title" SpeedButton13
  box=$(vd -t 60 boxtext) || { fail "no message for the target $target"; continue; }
  expect "the refusal of $target" "$box" "$(lang 286)"
  shoot "refused-$(printf '%s' "$target" | tr -dc 'A-Za-z')"
  vd press OK || vd press No || true
  expect "the start button after refusing $target" "$(vd enabled "$title" SpeedButton13)" 1
done
expect "the files of W: after the refusals" "$(sums)" "$before"
[ ! -e "$W/a" ] || fail "the probe file was written to the source"

# Another medium is a target as before.
mkdir -p "$T/rescue"
vd type "$title" Edit2 'T:\rescue\'
vd click "$title" SpeedButton13
wait_until "the copy to T: did not end" job_ended
cmp "$W/big.bin" "$T/rescue/big.bin" || fail "the copy to T: differs from its source"
expect "the files of W: after the copy to T:" "$(sums)" "$before"

vd click "$title" Image2
vd -t 60 gone "$title" || fail "the program did not close"
wait "$zorvik" 2>/dev/null || true
zorvik=
echo "screenshots in $shots"
[ "$failures" = 0 ]
