#!/usr/bin/env bash
# Run by wine-test: encodes the tones under Wine through the real LAME_ENC.DLL, then decodes
# and checks the MP3 files here with Debian's mpg123.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
$WINE "$VELMORA_WIN64_BIN/lame_encode_tests.exe"
python3 "$here/check-mp3.py" "$VELMORA_SCRATCH"
