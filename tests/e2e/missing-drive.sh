#!/usr/bin/env bash
# End to end under Wine and Xvfb (run by tests/harness/wine-test with drive G: an image the jobs
# name, R: a folder for image files, S: an image that the drive box shows): an image of G: and a
# write-back of another image onto G:, each stopped midway, are stored; G: is then unmapped, as
# when a stick is pulled. Continue of either job is refused with the message that names G:, the
# job stays in the list, and neither S:, shown in the drive box, nor an image file changes by a
# byte.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
images="$VELMORA_SCRATCH/drive-r"
. "$root/tests/e2e/common.sh"
lang() { sed -n "$(($1 + 1))p" "$prog/lang/lang.eng" | tr -d '\r'; }
records() { python3 -c 'import os,sys; print(os.path.getsize(sys.argv[1]) // 536)' "$prog/databaza.qrv"; }
digest() { sha256sum "$1" | cut -d' ' -f1; }

# Waits up to 60 s for COMMAND... to succeed; counts a failure WHAT otherwise and goes on.
within_60s() { # within_60s WHAT COMMAND...
  local what=$1; shift
  local deadline=$((SECONDS + 60))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || { fail "$what (60 s)"; return 0; }
    sleep 0.2
  done
}
pause_disabled() { [ "$(vd enabled "$title" SpeedButton14)" = 0 ]; }
# Answers every message box that comes up (OK, or No to a question), so that a box which should
# not be there cannot start anything.
answer_boxes() {
  local text
  while text=$(vd -t 2 boxtext 2>/dev/null); do
    echo "message: $text"
    vd press OK >/dev/null 2>&1 || vd press No >/dev/null 2>&1 || break
  done
}
choose_drive() {
  local item; item=$(vd items "$title" DriveComboBox1 | tr -d '\r' | grep -i "^$1:" | head -1)
  vd choose "$title" DriveComboBox1 "$item" || fail "drive $1 not listed"
}
# Starts the image page's job, pauses it at once and stops it: one more stored record.
start_pause_stop() {
  local before; before=$(records)
  vd click "$title" SpeedButton13
  vd click "$title" SpeedButton14
  [ "$(vd enabled "$title" SpeedButton14)" = 1 ] || fail "the job ended before it could be paused"
  vd click "$title" SpeedButton15
  within_60s "the stopped job's worker did not end" pause_disabled
  expect "records after the stop" "$(records)" $((before + 1))
}
# Continue of job-list line N: refused with the message that names G:.
continue_refused() { # continue_refused LINE WHAT
  vd click "$title" SpeedButton4
  vd choose "$title" CheckListBox1 "#$1" || fail "$2: no line $1 in the job list"
  vd click "$title" SpeedButton20
  local box; box=$(vd -t 60 boxtext) || box="(none)"
  shoot "refused-$1"
  expect "$2: the refusal" "$box" "$(lang 280)G:"
  answer_boxes
  within_60s "$2: a job is still running" pause_disabled
  expect "$2: the job stays listed" "$(records)" 2
  expect "$2: drive S keeps its bytes" "$(digest "$VELMORA_IMAGE_S")" "$s_before"
  expect "$2: the image keeps its bytes" "$(digest "$images/g.ima")" "$image_before"
  expect "$2: the image to write back keeps its bytes" "$(digest "$images/back.ima")" "$back_before"
  expect "$2: no job runs" "$(vd enabled "$title" SpeedButton14)" 0
}

(cd "$prog" && exec $WINE zorvik.exe >/dev/null 2>&1) &
zorvik=$!
# The program is ended however the script ends.
trap 'kill "$zorvik" 2>/dev/null || true' EXIT
vd -t 60 wait "$title" || { echo "FAIL: no window"; exit 1; }

# An image of G: stopped midway, then a write-back of another image onto G: stopped midway.
head -c $((32 << 20)) /dev/urandom > "$images/back.ima"
vd click "$title" SpeedButton8
choose_drive G
vd type "$title" Edit2 'R:\g.ima'
start_pause_stop
vd click "$title" SpeedButton33
vd type "$title" Edit2 'R:\back.ima'
start_pause_stop
vd click "$title" SpeedButton4
shoot job-list
expect "the job list" "$(vd items "$title" CheckListBox1 | tr -d '\r' | tr '\n' '|')" \
  "$(lang 140)G -> R:\\g.ima|R:\\back.ima -> $(lang 154)G|"

# The drive box shows S:, then G: goes away.
vd click "$title" SpeedButton8
choose_drive S
s_before=$(digest "$VELMORA_IMAGE_S") image_before=$(digest "$images/g.ima") back_before=$(digest "$images/back.ima")
rm -f "$WINEPREFIX/dosdevices/g:" "$WINEPREFIX/dosdevices/g::"

continue_refused 0 "drive to image file"
continue_refused 1 "image file to drive"

vd click "$title" Image2 || true
within_60s "the program did not end" bash -c "! kill -0 $zorvik"
trap - EXIT
echo "screenshots in $shots"
[ "$failures" = 0 ]
