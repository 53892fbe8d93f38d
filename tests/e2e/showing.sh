#!/usr/bin/env bash
# End to end under Wine and Xvfb: how the two programs and the disk-test dialog come up.
# - An update.ini that cannot be read (run by wine-test with --unreadable-file on it): the error
#   box comes while no main window is on the screen and the media manager is not started yet;
#   after it the main window comes up and its activation starts the media manager.
# - The media manager started with C:\windows\system32 as its current folder (as at logon, with
#   the Run value naming it) starts a working zorvik from its start and explore items.
# - The media manager started with the language line 3 shows its Spanish texts: its menu is
#   photographed, and the explore item's message is the one of its Spanish file.
# - The disk-test dialog opened a second time shows the background picture where the first
#   opening's status text stood (compared pixel for pixel with the picture file).
# Every wait is on a condition with a 60 s deadline. Screenshots go to $VELMORA_SHOT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/e2e/common.sh"
progwin=$(winepath -w "$prog" 2>/dev/null)
setting() { sed -i "$(($1 + 1))s/.*/$2\r/" "$prog/settings.ini"; } # setting INDEX VALUE
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
deadline=60
# Polls COMMAND until it succeeds; false after the deadline.
until_true() { # until_true COMMAND...
  local end=$((SECONDS + deadline))
  while ! "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}
# Probes: the driver's "not found" (or a read that did not answer) is a "no".
box_open() { vd_run -t 0 boxtext; }
main_on_screen() { vd_value -t 0 visible "$title" Form1 2>/dev/null && [ "$vd_value" = 1 ]; }
# The dialog's modal run has begun: the main window waits (is disabled) while it is shown.
dialog_runs() { vd_value -t 0 enabled "$title" Form1 2>/dev/null && [ "$vd_value" = 0 ]; }
tray_window() { xdotool search --onlyvisible --name "Wine System Tray" 2>/dev/null | head -1; }
tray_shown() { [ -n "$(tray_window)" ]; }
# Opens the media manager's menu at its icon (the icon sits at the left of the window's client
# area, below its caption).
open_manager_menu() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$(tray_window)")"
  xdotool mousemove $((X + 13)) $((Y + HEIGHT - 12)) click 3
  vd -t "$deadline" popup || fail "the media manager's menu did not open"
}
# Opens the menu and chooses item N.
manager_menu() { # manager_menu N
  open_manager_menu
  vd -t "$deadline" menu "$1" || fail "no item $1 in the media manager's menu"
}
# Ends the running media manager through its close item.
end_manager() {
  manager_menu 2
  until_true eval '! tray_shown' || fail "the media manager did not end"
}
start_zorvik() {
  (cd "$prog" && $WINE zorvik.exe >/dev/null 2>&1; echo $? > "$VELMORA_SCRATCH/exit") &
  zorvik=$!
}
# Closes the main window with its close icon and waits for the process started here to end.
end_zorvik() {
  vd -t "$deadline" click "$title" Image2 || fail "close icon not clickable"
  until_true vd_run -t 0 gone "$title" || fail "zorvik did not end"
  if [ -n "${zorvik:-}" ]; then
    until_true eval '! kill -0 $zorvik' || { fail "zorvik did not end"; kill "$zorvik"; }
    wait "$zorvik" 2>/dev/null || true
    zorvik=
  fi
}
cleanup() {
  [ -n "${zorvik:-}" ] && kill "$zorvik" 2>/dev/null
  [ -n "${manager:-}" ] && kill "$manager" 2>/dev/null
  true
}
trap cleanup EXIT
$WINE reg delete "$run_key" /v "Velmora 3 (media manager)" /f >/dev/null 2>&1 || true

# ---- an unreadable update.ini: the error box, then the window and its activation ------------
printf 'http://127.0.0.1:9/velmora\r\nupdate.pub\r\n' > "$prog/update.ini"
setting 4 1 # the media manager starts with the main program
start_zorvik
until_true box_open || fail "no error box for the unreadable update.ini"
text=$(vd boxtext | tr -d '\r')
case "$text" in *update.ini*) ;; *) fail "the error box does not name update.ini: \"$text\"" ;; esac
expect_value "type of the box" error boxtype
main_on_screen && fail "the main window is on the screen with the error box"
tray_shown && fail "the activation started the media manager before the check ended"
shoot update-error
vd press OK || fail "could not press OK"
until_true main_on_screen || fail "no main window after the error box"
until_true tray_shown || fail "the activation did not start the media manager"
expect_idle "the main window after the error box"
shoot update-error-then-window
end_zorvik
end_manager
rm -f "$prog/update.ini"
setting 4 0

# ---- the media manager started in the system's folder starts a working zorvik ----------------
$WINE reg add "$run_key" /v "Velmora 3 (media manager)" /t REG_SZ /d "$progwin\\norvane.exe" /f >/dev/null
system32="$WINEPREFIX/drive_c/windows/system32"
(cd "$system32" && $WINE "$prog/norvane.exe" >/dev/null 2>&1; echo $? > "$VELMORA_SCRATCH/manager-exit") &
manager=$!
until_true tray_shown || fail "no icon of the media manager started in C:\\windows\\system32"
box_open >/dev/null 2>&1 && fail "the media manager said \"$(vd boxtext)\""
for item in 0 1; do
  manager_menu "$item"
  until_true main_on_screen || fail "item $item: no main window came up"
  box_open >/dev/null 2>&1 && fail "item $item: zorvik said \"$(vd boxtext | tr -d '\r')\""
  if [ "$item" = 1 ]; then
    vd -t "$deadline" wait "$(lang DialogTitle)" || fail "the explore item opened no disk-test dialog"
    until_true dialog_runs || fail "the disk-test dialog does not run modally"
    shoot manager-system32-explore
    vd click "$(lang DialogTitle)" SpeedButton2 || fail "the dialog's close button"
    until_true vd_run -t 0 gone "$(lang DialogTitle)" || fail "the disk-test dialog did not close"
  else
    shoot manager-system32-start
  fi
  end_zorvik
done
end_manager
until_true eval '! kill -0 $manager' || fail "the media manager's process did not end"
wait "$manager" 2>/dev/null || true
manager=
expect "exit code of the media manager" "$(cat "$VELMORA_SCRATCH/manager-exit" 2>/dev/null)" 0
$WINE reg delete "$run_key" /v "Velmora 3 (media manager)" /f >/dev/null 2>&1 || true

# ---- the media manager speaks the language of the settings: Spanish -------------------------
# Its menu is photographed open; the explore item, chosen while zorvik runs, shows the message of
# its Spanish file.
setting 1 3
start_zorvik
until_true main_on_screen || fail "no main window in Spanish"
(cd "$prog" && $WINE norvane.exe >/dev/null 2>&1) &
manager=$!
until_true tray_shown || fail "no icon of the media manager in Spanish"
open_manager_menu
shoot manager-menu-spa
vd -t "$deadline" menu 1 || fail "no explore item in the Spanish menu"
expect "the explore item's message in Spanish" "$(wait_box | tr -d '\r')" \
  "$(sed -n 5p "$prog/lang/manager.spa" | tr -d '\r')"
vd press OK || fail "could not press OK on the media manager's message"
end_manager
until_true eval '! kill -0 $manager' || fail "the media manager's process did not end"
wait "$manager" 2>/dev/null || true
manager=
end_zorvik
setting 1 2

# ---- the disk-test dialog opened again shows nothing of the last opening ---------------------
dialog=$(lang DialogTitle)
# Photographs the screen as NAME and compares the dialog's status area (x 8 to 188, y 100 to
# 114 of the dialog) with the same area of the picture file: true when it is the picture
# (`same`) or when it is not (`drawn`).
status_is() { # status_is same|drawn NAME
  local left top rest n
  vd_value place "$dialog" Form2 || return 1
  read -r left top rest <<<"$vd_value"
  shoot "$2"
  convert "$shots/$2.png" -crop "180x14+$((left + 8))+$((top + 100))" +repage "$shots/$2-status.png"
  n=$(compare -metric AE "$shots/$2-status.png" "$shots/status-picture.png" null: 2>&1 || true)
  echo "$2: $n pixels of the status area differ from the picture"
  if [ "$1" = same ]; then [ "$n" = 0 ]; else [ "$n" != 0 ]; fi
}
convert "$prog/bits/classic_smback.bmp" -crop 180x14+8+100 +repage "$shots/status-picture.png"
close_dialog() {
  vd click "$dialog" SpeedButton2 || fail "the dialog's close button"
  # A test that met an unreadable cluster offers to list the medium first.
  until_true eval 'box_open || vd_run -t 0 gone "$dialog"' || fail "the dialog did not close"
  if box_open >/dev/null 2>&1; then vd press No || fail "could not answer the listing question"; fi
  until_true vd_run -t 0 gone "$dialog" || fail "the dialog did not close"
}
start_zorvik
until_true main_on_screen || fail "no main window"
vd click "$title" SpeedButton5
vd click "$title" SpeedButton26
vd -t "$deadline" wait "$dialog" || fail "the disk-test dialog did not open"
until_true dialog_runs || fail "the disk-test dialog does not run modally"
item=$(vd items "$dialog" DriveComboBox1 | tr -d '\r' | item_of L) || fail "drive L: is not listed"
vd choose "$dialog" DriveComboBox1 "$item"
vd click "$dialog" SpeedButton1 # start: the status text is drawn
vd click "$dialog" SpeedButton1 # stop
until_true eval '[ "$(vd_run -t 0 enabled "$dialog" SpeedButton2)" = 1 ]' || fail "the test did not end"
until_true status_is drawn disk-test-first || fail "the first opening shows no status text"
close_dialog
vd click "$title" SpeedButton26
vd -t "$deadline" wait "$dialog" || fail "the disk-test dialog did not open again"
until_true dialog_runs || fail "the disk-test dialog does not run modally"
until_true eval '[ "$(vd_run -t 0 enabled "$dialog" SpeedButton2)" = 1 ]' || fail "the dialog's close button"
until_true status_is same disk-test-second ||
  fail "the second opening shows what the first drew: $(status_is same disk-test-second)"
close_dialog
end_zorvik

echo "screenshots in $shots"
all_passed
