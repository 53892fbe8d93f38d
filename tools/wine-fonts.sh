#!/usr/bin/env bash
# Sets up the fonts of a Wine prefix so that the programs' faces draw real text, and lets Wine
# draw window frames itself (the test display has no window manager):
#   tools/wine-fonts.sh PREFIX
# Tahoma and "MS Sans Serif" come with Wine's own fonts (Debian's fonts-wine); Arial and the
# other core faces are replaced by their metric-compatible Liberation fonts (fonts-liberation).
set -euo pipefail
prefix=${1:?usage: wine-fonts.sh PREFIX}
[ -d "$prefix" ] || { echo "wine-fonts: no prefix at $prefix" >&2; exit 2; }

for f in /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf \
         /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/ms_sans_serif.ttf; do
  [ -f "$f" ] || { echo "wine-fonts: $f is missing (tools/setup.sh installs it)" >&2; exit 2; }
done

# Wine looks for its own fonts in the prefix's font folder; the package keeps them outside it.
# (Wine skips the bitmap-only .ttf files there by itself and uses their .fon twins.)
# Tahoma's bold file is left out: Wine 8 matches it only at the smallest sizes and draws bold
# Tahoma of 10 points and more in the regular weight, while from the regular face alone it
# draws every size of bold Tahoma as bold.
mkdir -p "$prefix/drive_c/windows/Fonts"
for f in /usr/share/wine/fonts/*; do
  [ "$(basename "$f")" = tahomabd.ttf ] || ln -sf "$f" "$prefix/drive_c/windows/Fonts/"
done
rm -f "$prefix/drive_c/windows/Fonts/tahomabd.ttf"

reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
cat > "$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Arial Narrow"="Liberation Sans Narrow"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="Tahoma"
"MS Shell Dlg 2"="Tahoma"

; Xvfb runs no window manager: Wine draws the title bars and frames of its windows itself.
[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"

[HKEY_CURRENT_USER\Control Panel\Desktop]
"FontSmoothing"="2"
"FontSmoothingType"=dword:00000001
REG
WINEPREFIX=$prefix WINEDEBUG=-all wine regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1
WINEPREFIX=$prefix wineserver -w
