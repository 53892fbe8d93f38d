#!/usr/bin/env bash
# End to end under Wine and Xvfb (run by tests/harness/wine-test --xvfb): the settings page saved
# with another language recaptions the window at once and writes eleven lines; the logon box
# writes the media manager's Run value under HKEY_LOCAL_MACHINE and clearing it deletes it; the
# three tabs in German and French are photographed. The update check against a loopback HTTP
# server offers "3.2", refuses a tampered installer and starts a correctly signed one, with a key
# pair made for this run. norvane.exe puts its icon in the notification area, a second instance
# ends with 0 and adds none, its menu starts zorvik.exe visibly, and its explore item opens the
# damaged-media page with the disk-test dialog. Screenshots go to
# $VELMORA_SHOT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/e2e/common.sh"
progwin=$(winepath -w "$prog" 2>/dev/null)
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
run_value() { $WINE reg query "$run_key" /v "Velmora 3 (media manager)" 2>/dev/null | tr -d '\r' |
  sed -n 's/.*REG_SZ[[:space:]]*//p'; }
box() { answer_box "$@"; }

start() {
  run_program $WINE zorvik.exe
  zorvik=$started_pid
}
stop() {
  vd click "$title" Image2 || fail "close icon not clickable"
  wait_exit "$zorvik" "zorvik did not end"
}
save() { # save: presses the save button and answers the confirmation
  vd click "$title" SpeedButton12 || fail "save button not clickable"
  box OK >/dev/null
  expect_idle "the settings page after the save"
}

# ---- saving the settings ---------------------------------------------------------------------
$WINE reg delete "$run_key" /v "Velmora 3 (media manager)" /f >/dev/null 2>&1 || true
start; wait_window
vd click "$title" SpeedButton9
expect_idle "the settings page"
expect_value "general tab's language list" 1 visible "$title" ComboBox2
vd choose "$title" ComboBox2 "#4" || fail "cannot choose German"
vd tick "$title" CheckBox4 1 || fail "cannot tick the logon box"
save
expect_value "menu caption in German at once" "$(lang_of ger MenuCopyFile)" caption "$title" SpeedButton1
expect_value "welcome text in German" "$(lang_of ger WelcomeTitle)" caption "$title" Label1
expect "lines of settings.ini" "$(wc -l < "$prog/settings.ini")" 11
expect "language line" "$(sed -n 2p "$prog/settings.ini" | tr -d '\r')" 4
expect "logon line" "$(sed -n 4p "$prog/settings.ini" | tr -d '\r')" 1
expect "Run value" "$(run_value)" "$progwin\\norvane.exe"

# The three tabs in German, then in French: every caption must fit its control.
for language in ger fra; do
  vd click "$title" SpeedButton9
  expect_idle "the settings page"
  for tab in SpeedButton27 SpeedButton34 SpeedButton35; do
    vd click "$title" "$tab"; expect_idle "the tab $tab"; shoot "$language-$tab"
  done
  vd click "$title" SpeedButton27
  expect_idle "the general tab"
  [ "$language" = ger ] && vd choose "$title" ComboBox2 "#5"
  [ "$language" = fra ] && vd choose "$title" ComboBox2 "#2"
  save
done
expect_value "menu caption in English again" "$(lang_of eng MenuCopyFile)" caption "$title" SpeedButton1

vd click "$title" SpeedButton9
expect_idle "the settings page"
vd tick "$title" CheckBox4 0 || fail "cannot clear the logon box"
save
expect "Run value after clearing" "$(run_value)" ""
expect "logon line after clearing" "$(sed -n 4p "$prog/settings.ini" | tr -d '\r')" 0
stop

# ---- the update check ------------------------------------------------------------------------
keys="$VELMORA_SCRATCH/keys" site="$VELMORA_SCRATCH/site"
mkdir -p "$keys" "$site/download"
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$keys/test.key" 2>/dev/null
openssl pkey -in "$keys/test.key" -pubout -outform DER -out "$prog/update.pub"
printf '3.2\r\n' > "$site/zorvik_key"
cp "$bin/minwin.exe" "$site/download/zorvik_sk.exe"
openssl dgst -sha256 -sign "$keys/test.key" -out "$site/download/zorvik_sk.exe.sig" "$site/download/zorvik_sk.exe"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >/dev/null 2>&1 &
started+=($!)
wait_for "the update server did not answer" \
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/zorvik_key')" 2>/dev/null
installer_running() { pgrep -f 'install\.exe' >/dev/null; }
printf 'http://127.0.0.1:%s\r\nupdate.pub\r\n' "$port" > "$prog/update.ini"

# A tampered installer: the question, then the failure, and nothing started.
printf 'X' >> "$site/download/zorvik_sk.exe"
start
expect "update question" "$(box Yes)" "$(lang_of eng UpdateAvailable)"
expect "tampered installer refused" "$(box OK)" "$(lang_of eng UpdateFailed)"
wait_window
# The refusal comes where the start would, so once the window is usable again nothing can start.
installer_running && fail "a tampered installer was started"
shoot update-refused
stop

# The correctly signed installer is started.
cp "$bin/minwin.exe" "$site/download/zorvik_sk.exe"
start
expect "update question again" "$(box Yes)" "$(lang_of eng UpdateAvailable)"
vd wait "Minimal window" || fail "the signed installer did not start"
cmp -s "$prog/install.exe" "$bin/minwin.exe" || fail "install.exe is not the served installer"
wait_window
for pid in $(pgrep -f 'install\.exe'); do kill "$pid" 2>/dev/null || true; done
stop
rm -f "$prog/update.ini"

# ---- the media manager -----------------------------------------------------------------------
tray_window() { xdotool search --onlyvisible --name "Wine System Tray" 2>/dev/null | head -1; }
tray_shot() { # tray_shot NAME: the notification area's window alone, as a picture
  local id; id=$(tray_window)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$shots/$1.png"
}
tray_width() { xdotool getwindowgeometry --shell "$(tray_window)" | sed -n 's/^WIDTH=//p'; }
run_program $WINE norvane.exe
manager=$started_pid
wait_for "no icon in the notification area" eval '[ -n "$(tray_window)" ]'
wait_for "the notification area's icon is not drawn" \
  eval 'tray_shot tray-one; [ "$(convert "$shots/tray-one.png" -format %k info:)" -gt 1 ]'
shoot manager-icon
width=$(tray_width)
run_program $WINE norvane.exe
wait_exit "$started_pid" "a second media manager did not end"
expect "exit code of a second media manager" "$exit_code" 0
# The notification area grows by one icon's width for every icon it shows.
expect "width of the notification area after a second instance" "$(tray_width)" "$width"
tray_shot tray-after-second
expect "pixels changed in the notification area by a second instance" \
  "$(compare -metric AE "$shots/tray-one.png" "$shots/tray-after-second.png" null: 2>&1 || true)" 0

# The start item: zorvik comes up visible although the start asks for it hidden.
# The icon sits at the left of the window's client area, below its caption.
eval "$(xdotool getwindowgeometry --shell "$(tray_window)")"
icon_x=$((X + 13)) icon_y=$((Y + HEIGHT - 12))
xdotool mousemove "$icon_x" "$icon_y" click 3
vd popup || fail "no menu at the icon"
shoot manager-menu
vd menu 0 || fail "no menu at the icon"
wait_window || fail "the start item did not bring up a visible zorvik"
shoot manager-started
vd click "$title" Image2 || fail "close icon not clickable"
vd gone "$title" || fail "zorvik did not end"

# The explore item: zorvik comes up on its damaged-media page with the disk-test dialog open.
xdotool mousemove "$icon_x" "$icon_y" click 3
vd menu 1 || fail "no explore item"
vd wait "$title" || fail "the explore item did not start zorvik"
dialog=$(lang_of eng DialogTitle)
wait_window "$dialog" || fail "no disk-test dialog after the explore start"
expect_value "page after the explore start" "$(lang_of eng MenuDamagedMedia | sed 's/^./\U&/')" caption "$title" Label1
shoot manager-explore
vd click "$dialog" SpeedButton2 || fail "the dialog's close button"
vd gone "$dialog" || fail "the disk-test dialog did not close"
expect_idle "the main window after the disk-test dialog"
vd click "$title" Image2 || fail "close icon not clickable"
vd gone "$title" || fail "zorvik did not end"

# The close item ends the media manager and takes its icon away.
xdotool mousemove "$icon_x" "$icon_y" click 1
vd menu 2 || fail "no close item"
wait_exit "$manager" "the close item did not end the media manager"
expect "exit code of the media manager" "$exit_code" 0

echo "screenshots in $shots"
all_passed
