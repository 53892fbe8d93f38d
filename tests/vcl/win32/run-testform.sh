#!/usr/bin/env bash
# The Win32 backend under Wine and Xvfb: starts vcl_testform.exe and drives it from outside with
# vdriver.exe, as the end-to-end tests drive the programs. Run by tests/harness/wine-test (which
# gives $WINE, $VELMORA_WIN64_BIN, $VELMORA_SCRATCH and a fresh $DISPLAY). Screenshots of the form
# (testform.png, testform-box.png) are kept in $VELMORA_SHOTS (ctest: the build's screenshots/).
set -uo pipefail
bin=${VELMORA_WIN64_BIN:?}
root=${VELMORA_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd)}
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
shots=${VELMORA_SHOTS:-$VELMORA_SCRATCH}
mkdir -p "$shots"
T="Velmora test form"
failures=0
ok() { echo "ok: $*"; }
failed() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Every wait of the driver (a window, a control, a box) ends after 60 s unless a command gives its
# own; a driver that did not run is run again within that time (tests/tools/driver/driver.sh).
deadline=60
. "$root/tests/tools/driver/driver.sh"
# drv COMMAND...: an action; a failure of the driver is reported with its code and message.
drv() { vd_run "$@" || { local code=$?; failed "$vd_failure"; return "$code"; }; }
# expect WHAT EXPECTED COMMAND...: a value that may come later (after a click, a key, an answer):
# read until the driver prints EXPECTED, at most $deadline s.
expect() {
  local what=$1 want=$2; shift 2
  if vd_until "$want" "$@"; then ok "$what"; else
    failed "$what: expected [$want], ${vd_failure:+the driver failed ($vd_failure), }last read [$vd_value] (waited $deadline s)"; fi
}
# expect_now WHAT EXPECTED COMMAND...: a value that must not have changed (a handler that must
# not have run): read once, after the form has settled.
expect_now() {
  local what=$1 want=$2; shift 2
  drv settle "$T" >/dev/null || return
  if ! vd_value "$@"; then failed "$what: $vd_failure"
  elif [ "$vd_value" != "$want" ]; then failed "$what: expected [$want], got [$vd_value]"
  else ok "$what"; fi
}
expect_code() { # expect_code WHAT CODE COMMAND...
  local what=$1 want=$2; shift 2
  local code=0
  vd_run "$@" >/dev/null || code=$?
  if [ "$code" != "$want" ]; then failed "$what: exit code $code, expected $want${vd_failure:+ ($vd_failure)}"
  else ok "$what"; fi
}

"$WINE" "$bin/vcl_testform.exe" "$(winpath "$root/data/bits")" "$(winpath "$root/data/help/2.hlp")" &
form=$!
trap 'kill $form 2>/dev/null' EXIT
drv wait "$T" || { echo "FAIL: the test form did not appear"; exit 1; }
drv settle "$T" >/dev/null

# Reading back what the program set.
expect "title label" "Every control" caption "$T" Label1
expect "grid cell" "J" cell "$T" StringGrid1 9 0
expect "combo items" $'96 kbit/s\n128 kbit/s\n160 kbit/s' items "$T" ComboBox1
expect "combo index" "1" index "$T" ComboBox1
if ! vd_value items "$T" DriveComboBox1; then failed "drive entries: $vd_failure"
elif grep -q '^C: \[' <<<"$vd_value"; then ok "drive entries"
else failed "no drive entry \"C: [...]\" in [$vd_value]"; fi
expect "filter entries" $'All files (*.*)\nDocuments (*.doc)' items "$T" FilterComboBox1
expect "place of the gauge" "300 284 190 20" place "$T" Gauge1
expect "check box ticked by the program" "1" checked "$T" CheckBox1
expect "check box left clear" "0" checked "$T" CheckBox3
expect "line ticked by the program" "1" checked "$T" CheckListBox1 0
expect "disabled button" "0" enabled "$T" SpeedButton6
expect "visible gauge" "1" visible "$T" Gauge1

# Clicks reach the handlers; a disabled button takes none.
drv click "$T" SpeedButton1
drv click "$T" SpeedButton1
expect "two clicks counted" "Clicks: 2" caption "$T" Status
expect_code "a disabled button refuses the click" 4 click "$T" SpeedButton6
expect_now "the disabled button's handler did not run" "Clicks: 2" caption "$T" Status
drv click "$T" Image1
expect "picture click" "Image clicked" caption "$T" Status

# Typed text reaches the model and its change event.
drv type "$T" Edit1 "report.doc"
expect "edit change event" "Edit: report.doc" caption "$T" Typed
expect "edit text" "report.doc" text "$T" Edit1
drv type "$T" ComboBox1 "200"
expect "combo typed: not an item" "Combo: 200 -1" caption "$T" Status
drv choose "$T" ComboBox1 "160 kbit/s"
expect "combo chosen" "Combo: 160 kbit/s 2" caption "$T" Status
drv type "$T" SpinEdit1 "41"
drv key "$T" SpinEdit1 UP
expect "spin edit typed and stepped" "42" text "$T" SpinEdit1

# The check-box pack flips the state before its mouse-down event.
drv tick "$T" CheckBox3 1
expect "mouse-down sees the new state" "Down sees ticked" caption "$T" Status
expect "ticked box reads back" "1" checked "$T" CheckBox3
drv tick "$T" CheckListBox1 1 4
expect "line box ticked" "1" checked "$T" CheckListBox1 4
expect "line box event" "Track box flipped" caption "$T" Status
expect "ticked line selected" "Track 5  01:01" text "$T" CheckListBox1

# The grid: in-place editing, and the key-down handler runs before each key.
drv cell "$T" StringGrid1 3 2 >/dev/null
drv type "$T" StringGrid1 "x"
expect "typed cell" "x" cell "$T" StringGrid1 3 2
drv type "$T" StringGrid1 "y"
drv key "$T" StringGrid1 DOWN
# The cell held one character before as well: read once the form has handled the keys.
drv settle "$T" >/dev/null
if ! vd_value cell "$T" StringGrid1 3 2; then failed "the grid cell: $vd_failure"
elif [ ${#vd_value} -ne 1 ]; then failed "grid cell holds [$vd_value], not one character"
else ok "grid cell cut to one character"; fi

# The popup menu of the track list.
drv rclick "$T" CheckListBox1
drv menu 1
expect "second menu item chosen" "All cleared" caption "$T" Status
expect "its handler cleared the lines" "0" checked "$T" CheckListBox1 0
drv rclick "$T" CheckListBox1
drv menu 0
expect "first menu item chosen" "All ticked" caption "$T" Status
expect "its handler ticked the lines" "1" checked "$T" CheckListBox1 2

drv shot "$(winpath "$shots/testform.png")"

# A question answered No, then Yes.
drv click "$T" SpeedButton4
expect "message text, lines split at CR" $'Stop the running job?\nIt can be resumed later.' boxtext
expect "message type" "confirmation" boxtype
expect "message buttons" "Yes No" boxbuttons
drv shot "$(winpath "$shots/testform-box.png")"
drv press No
expect "answer No reached the handler" "Answer: No" caption "$T" Status
drv click "$T" SpeedButton4
expect "the question asked again" "confirmation" boxtype
drv press Yes
expect "answer Yes reached the handler" "Answer: Yes" caption "$T" Status

# The save dialog answered with a path.
drv click "$T" SpeedButton5
expect "save dialog title" "Save the image as" filetitle
target="$VELMORA_SCRATCH/image.ima"
drv file "$(winpath "$target")"
expect "chosen path reached the model" "$(winpath "$target")" text "$T" Edit1

# A handler that deletes its own button.
drv click "$T" SpeedButton9
expect "the handler ran to its end" "Button removed" caption "$T" Status
expect_code "the removed button's window is gone" 3 -t 1 visible "$T" SpeedButton9

# Help: the viewer opens at a topic; a topic the file does not hold gives an error naming both.
drv click "$T" SpeedButton8
expect "missing topic: an error box" "error" boxtype
if ! vd_value boxtext; then failed "missing topic message: $vd_failure"; else
  case "$vd_value" in *2.hlp*NoSuchTopic*|*NoSuchTopic*2.hlp*) ok "missing topic named";;
    *) failed "missing topic message [$vd_value]";; esac
fi
drv press OK
drv click "$T" SpeedButton7
if drv wait "Introduction"; then ok "help viewer at its topic"; else
  failed "no help viewer titled Introduction"; fi
drv shot "$(winpath "$shots/testform-help.png")"

# Closing the form ends the program.
drv click "$T" Close1
drv gone "$T" || failed "the form did not close"
end=$((SECONDS + 60))
while kill -0 $form 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.2; done
if kill -0 $form 2>/dev/null; then
  failed "the program did not end within 60 s"
else
  wait $form; code=$?
  if [ $code -eq 0 ]; then ok "the program ended with exit code 0"; else
    failed "the program ended with exit code $code"; fi
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
