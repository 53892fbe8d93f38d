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
lang() { sed -n "$(($2 + 1))p" "$prog/lang/lang.$1" | tr -d '\r'; }
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
run_value() { $WINE reg query "$run_key" /v "Velmora 3 (media manager)" 2>/dev/null | tr -d '\r' |
  sed -n 's/.*REG_SZ[[:space:]]*//p'; }
# Waits for a message box, prints its text and presses BUTTON.
box() { # box BUTTON
  local text
  text=$(vd -t 20 boxtext) || { fail "no message box"; return 1; }
  vd press "$1" >/dev/null || fail "could not press $1"
  printf '%s' "$text"
}

start() {
  (cd "$prog" && $WINE zorvik.exe >/dev/null 2>&1; echo $? > "$VELMORA_SCRATCH/exit") &
  zorvik=$!
}
wait_window() { vd -t 30 wait "$title" || { fail "no window titled $title"; return 1; }; sleep 0.5; }
stop() {
  vd click "$title" Image2 || fail "close icon not clickable"
  for _ in $(seq 100); do kill -0 "$zorvik" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$zorvik" 2>/dev/null; then fail "zorvik did not end"; kill "$zorvik"; fi
  wait "$zorvik" 2>/dev/null || true
}
save() { # save: presses the save button and answers the confirmation
  vd click "$title" SpeedButton12 || fail "save button not clickable"
  box OK >/dev/null
  sleep 0.3
}

# ---- saving the settings ---------------------------------------------------------------------
$WINE reg delete "$run_key" /v "Velmora 3 (media manager)" /f >/dev/null 2>&1 || true
start; wait_window
vd click "$title" SpeedButton9
expect "general tab's language list" "$(vd visible "$title" ComboBox2)" 1
vd choose "$title" ComboBox2 "#4" || fail "cannot choose German"
vd tick "$title" CheckBox4 1 || fail "cannot tick the logon box"
save
expect "menu caption in German at once" "$(vd caption "$title" SpeedButton1)" "$(lang ger 3)"
expect "welcome text in German" "$(vd caption "$title" Label1)" "$(lang ger 0)"
expect "lines of settings.ini" "$(wc -l < "$prog/settings.ini")" 11
expect "language line" "$(sed -n 2p "$prog/settings.ini" | tr -d '\r')" 4
expect "logon line" "$(sed -n 4p "$prog/settings.ini" | tr -d '\r')" 1
expect "Run value" "$(run_value)" "$progwin\\norvane.exe"

# The three tabs in German, then in French: every caption must fit its control.
for language in ger fra; do
  vd click "$title" SpeedButton9
  for tab in SpeedButton27 SpeedButton34 SpeedButton35; do
    vd click "$title" "$tab"; sleep 0.3; shoot "$language-$tab"
  done
  vd click "$title" SpeedButton27
  [ "$language" = ger ] && vd choose "$title" ComboBox2 "#5"
  [ "$language" = fra ] && vd choose "$title" ComboBox2 "#2"
  save
done
expect "menu caption in English again" "$(vd caption "$title" SpeedButton1)" "$(lang eng 3)"

vd click "$title" SpeedButton9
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
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/zorvik_key')" 2>/dev/null && break
  sleep 0.1
done
printf 'http://127.0.0.1:%s\r\nupdate.pub\r\n' "$port" > "$prog/update.ini"
installer_running() { pgrep -f 'install\.exe' >/dev/null; }

# A tampered installer: the question, then the failure, and nothing started.
printf 'X' >> "$site/download/zorvik_sk.exe"
start
expect "update question" "$(box Yes)" "$(lang eng 211)"
expect "tampered installer refused" "$(box OK)" "$(lang eng 212)"
wait_window
sleep 1
installer_running && fail "a tampered installer was started"
shoot update-refused
stop

# The correctly signed installer is started.
cp "$bin/minwin.exe" "$site/download/zorvik_sk.exe"
start
expect "update question again" "$(box Yes)" "$(lang eng 211)"
vd -t 20 wait "Minimal window" || fail "the signed installer did not start"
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
(cd "$prog" && $WINE norvane.exe >/dev/null 2>&1; echo $? > "$VELMORA_SCRATCH/manager-exit") &
manager=$!
for _ in $(seq 100); do [ -n "$(tray_window)" ] && break; sleep 0.2; done
[ -n "$(tray_window)" ] || fail "no icon in the notification area"
sleep 1; shoot manager-icon; tray_shot tray-one
second=0; (cd "$prog" && timeout 60 $WINE norvane.exe >/dev/null 2>&1) || second=$?
expect "exit code of a second media manager" "$second" 0
sleep 1; tray_shot tray-after-second
expect "pixels changed in the notification area by a second instance" \
  "$(compare -metric AE "$shots/tray-one.png" "$shots/tray-after-second.png" null: 2>&1 || true)" 0

# The start item: zorvik comes up visible although the start asks for it hidden.
# The icon sits at the left of the window's client area, below its caption.
eval "$(xdotool getwindowgeometry --shell "$(tray_window)")"
icon_x=$((X + 13)) icon_y=$((Y + HEIGHT - 12))
xdotool mousemove "$icon_x" "$icon_y" click 3
sleep 0.5; shoot manager-menu
vd menu 0 || fail "no menu at the icon"
vd -t 30 wait "$title" || fail "the start item did not bring up a visible zorvik"
sleep 0.5; shoot manager-started
vd click "$title" Image2 || fail "close icon not clickable"
vd -t 10 gone "$title" || fail "zorvik did not end"

# The explore item: zorvik comes up on its damaged-media page with the disk-test dialog open.
xdotool mousemove "$icon_x" "$icon_y" click 3
sleep 0.5
vd menu 1 || fail "no explore item"
vd -t 30 wait "$title" || fail "the explore item did not start zorvik"
dialog=$(lang eng 51)
vd -t 10 wait "$dialog" || fail "no disk-test dialog after the explore start"
expect "page after the explore start" "$(vd caption "$title" Label1 | tr -d '\r')" "$(lang eng 8 | sed 's/^./\U&/')"
sleep 0.5; shoot manager-explore
vd click "$dialog" SpeedButton2 || fail "the dialog's close button"
vd -t 10 gone "$dialog" || fail "the disk-test dialog did not close"
vd click "$title" Image2 || fail "close icon not clickable"
vd -t 10 gone "$title" || fail "zorvik did not end"

# The close item ends the media manager and takes its icon away.
xdotool mousemove "$icon_x" "$icon_y" click 1
sleep 0.5
vd menu 2 || fail "no close item"
for _ in $(seq 100); do kill -0 "$manager" 2>/dev/null || break; sleep 0.1; done
kill -0 "$manager" 2>/dev/null && { fail "the close item did not end the media manager"; kill "$manager"; }
expect "exit code of the media manager" "$(cat "$VELMORA_SCRATCH/manager-exit" 2>/dev/null)" 0

echo "screenshots in $shots"
[ "$failures" = 0 ]
