#!/usr/bin/env bash
# End to end under Wine and Xvfb (run by tests/harness/wine-test --xvfb): the assembled program
# folder starts titled "Velmora 3.1"; a second zorvik.exe restores the minimised first and ends
# with 0; every menu button lays out its page; the close icon ends the process with 0. Screenshots
# of the welcome page and of every page in each colour scheme go to $VELMORA_SHOT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/e2e/common.sh"
# The colour of one pixel of a screenshot, as #RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt: | tail -1 | grep -o '#[0-9A-F]\{6\}'; }
# Once a page's handler is done: answers the message box it showed, if any, and prints its text.
answer_page_box() {
  local state
  state=$(settle) || return 1
  if [ "$state" = box ]; then
    # The sector page reports a sector of C: it cannot read.
    case "$(vd boxbuttons)" in *OK*) answer_box OK ;; *) answer_box Yes ;; esac
    expect_idle "the page after its message"
  fi
}

start() { # start SCHEME: writes line 11 of settings.ini and starts the program
  sed -i "11s/.*/$1\r/" "$prog/settings.ini"
  run_program $WINE zorvik.exe
  zorvik=$started_pid
  wait_window
}

stop_by_close_icon() {
  vd click "$title" Image2 || fail "close icon not clickable"
  wait_exit "$zorvik" "the close icon did not end the process"
  expect "exit code after the close icon" "$exit_code" 0
}

# Menu button, a control its page shows.
pages=(
  "SpeedButton1 Edit1" "SpeedButton2 SpeedButton23" "SpeedButton3 FilterComboBox1" "SpeedButton4 SpeedButton20"
  "SpeedButton8 SpeedButton32" "SpeedButton5 SpeedButton24" "SpeedButton6 SpeedButton12" "SpeedButton7 StringGrid1"
  "SpeedButton9 SpeedButton27" "SpeedButton10 SpeedButton12"
)
# A page title is the menu caption with its first letter a to z in upper case.
title_of() { local c=$1; printf '%s' "$(printf '%s' "${c:0:1}" | tr 'a-z' 'A-Z')${c:1}"; }

schemes=(classic nature banana)
for s in 0 1 2; do
  scheme=${schemes[$s]}
  start "$s" || continue
  expect_value "window title" 1 visible "$title" Label1
  shoot "$scheme-welcome"
  if [ "$s" = 0 ]; then
    # A second instance brings the minimised first back and ends with 0.
    vd click "$title" Image1
    expect_value "the window minimised" 1 iconic "$title"
    wait_for "the minimised window is still drawn" eval 'shoot minimised; [ "$(pixel "$shots/minimised.png" 512 400)" = "#000000" ]'
    run_program $WINE zorvik.exe
    wait_exit "$started_pid" "the second instance did not end"
    expect "exit code of the second instance" "$exit_code" 0
    expect_value "the first window restored" 0 iconic "$title"
    expect_idle "the restored window"
    wait_for "the restored window is not drawn" eval 'shoot restored; [ "$(pixel "$shots/restored.png" 512 400)" != "#000000" ]'
  fi
  for entry in "${pages[@]}"; do
    set -- $entry
    caption=$(vd caption "$title" "$1")
    vd click "$title" "$1" || { fail "$1 not clickable"; continue; }
    box=$(answer_page_box)
    [ -z "$box" ] || echo "$scheme $1: message \"$box\""
    expect_value "$1 page title" "$(title_of "$caption")" caption "$title" Label1
    expect_value "$1 page shows $2" 1 visible "$title" "$2"
    shoot "$scheme-$1"
  done
  stop_by_close_icon
done
echo "screenshots in $shots"
all_passed
