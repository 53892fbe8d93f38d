#!/usr/bin/env bash
# End to end under Wine and Xvfb (run by tests/harness/wine-test --xvfb): zorvik with the tests'
# CDRip.dll, which serves a simulated drive of three tracks (10 s, 8 s and 12 s of the simulated
# signal), and the real LAME_ENC.DLL. Lines 1 and 3 are ticked, their tags typed into the tag
# dialog through the outside driver, and the page rips them; the MP3 files are decoded with
# Debian's mpg123 (tests/audio/check-rip.py). Screenshots of the page and the dialog in each
# colour scheme go to $VELMORA_SHOT_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
music="$VELMORA_SCRATCH/music"
. "$root/tests/e2e/common.sh"
rm -rf "$music"; mkdir -p "$music"
cp "$bin/simulated/CDRip.dll" "$prog/CDRip.dll"
export VELMORA_SIMULATED_DISC=750,600,900
dialog="ID3"
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

start() { # start SCHEME
  sed -i "11s/.*/$1\r/" "$prog/settings.ini"
  run_program $WINE zorvik.exe
  zorvik=$started_pid
  wait_window
}
stop() {
  vd click "$title" Image2 || fail "close icon not clickable"
  wait_exit "$zorvik" "zorvik did not end"
}
# Opens the tag dialog on line LINE (from 0) through the list's popup menu.
open_tag_dialog() {
  vd choose "$title" CheckListBox1 "#$1" || fail "line $1 not chosen"
  vd rclick "$title" CheckListBox1 || fail "no right click on the list"
  vd menu 1 || fail "no popup menu"
  wait_window "$dialog" || { fail "the tag dialog did not open"; return 1; }
}
# Types one track's tag into the open dialog and presses OK.
type_tag() { # ARTIST TITLE ALBUM GENRE YEAR COMMENT
  vd type "$dialog" LabeledEdit1 "$1"
  vd type "$dialog" LabeledEdit2 "$2"
  vd type "$dialog" LabeledEdit3 "$3"
  vd type "$dialog" ComboBox1 "$4"
  vd type "$dialog" SpinEdit1 "$5"
  [ "$6" = - ] || vd type "$dialog" LabeledEdit4 "$6" # "-": the comment box is left as shown
  vd click "$dialog" SpeedButton1
  vd gone "$dialog" || { fail "OK did not close the tag dialog"; vd key "$dialog" LabeledEdit1 ESCAPE || true; }
  expect_idle "the audio page after the tag dialog"
}

schemes=(classic nature banana)
for s in 0 1 2; do
  scheme=${schemes[$s]}
  start "$s" || continue
  vd click "$title" SpeedButton2 || fail "audio page button not clickable"
  expect_idle "the audio page"
  expect_value -f count_lines "$scheme: track lines" 3 items "$title" CheckListBox1
  shoot "$scheme-audio-page"
  if open_tag_dialog 0; then
    expect_value "$scheme: default comment" "Velmora 3.1" text "$dialog" LabeledEdit4
    shoot "$scheme-tag-dialog"
    if [ "$s" = 0 ]; then
      type_tag "The Simulators" "Sine at Dawn" "Test Signals" "Rock" "2024" "first"
      open_tag_dialog 2 && type_tag "The Simulators" "Third Tone" "Test Signals" "Ambient" "1999" -
    else
      vd click "$dialog" SpeedButton2; vd gone "$dialog" || fail "cancel did not close the dialog"
      expect_idle "the audio page after the tag dialog"
    fi
  fi
  if [ "$s" = 0 ]; then
    vd tick "$title" CheckListBox1 1 0 || fail "line 1 not ticked"
    vd tick "$title" CheckListBox1 1 2 || fail "line 3 not ticked"
    vd type "$title" Edit1 "$(winpath "$music")"
    vd click "$title" SpeedButton16 || fail "rip button not clickable"
    # The last ticked line's file is made after the start locked the page, so its button enabled
    # again after that file is there is the rip's end.
    wait_for "the rip did not end (no 3.mp3, or its button stayed disabled)" \
      eval '[ -e "$music/3.mp3" ] && [ "$(vd_run enabled "$title" SpeedButton16)" = 1 ]'
    expect_idle "the audio page after the rip"
    expect_value "stop button disabled after the rip" 0 enabled "$title" SpeedButton17
    expect_value "menu enabled after the rip" 1 enabled "$title" SpeedButton1
    shoot "$scheme-ripped"
  fi
  stop
done

ls -l "$music"
[ ! -e "$music/2.mp3" ] || fail "the unticked line 2 was ripped"
python3 "$here/check-rip.py" "$music/1.mp3" 750 1 "Sine at Dawn" "The Simulators" "Test Signals" 2024 first 17 \
  || fail "1.mp3"
# An empty comment box showed the default comment, which OK stored.
python3 "$here/check-rip.py" "$music/3.mp3" 900 3 "Third Tone" "The Simulators" "Test Signals" 1999 "Velmora 3.1" 26 \
  || fail "3.mp3"
echo "screenshots in $shots"
all_passed
