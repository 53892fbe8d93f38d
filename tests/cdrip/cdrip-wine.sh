#!/usr/bin/env bash
# Run by wine-test with drive Q: mapped to a scratch folder. The CDRip tests run twice: first
# as the prefix is, without any CD-ROM drive; then with Q: made a CD-ROM drive holding no disc
# (Wine takes a drive's type from its registry when the server starts), so that the library's
# Win32 path lists it and its device controls fail on it. The drive type is removed afterwards.
set -euo pipefail
exe="$VELMORA_WIN64_BIN/cdrip_wine_tests.exe"
restart() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
drives='HKLM\Software\Wine\Drives'

$WINE "$exe" --gtest_filter='-*CdromDrive*'

restore() {
  $WINE reg delete "$drives" /v q: /f >/dev/null 2>&1 || true
  restart
}
trap restore EXIT
$WINE reg add "$drives" /v q: /d cdrom /f >/dev/null
restart
VELMORA_CDROM=Q $WINE "$exe" --gtest_filter='*CdromDrive*'
