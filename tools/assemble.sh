#!/usr/bin/env bash
# Assembles the program folder from a Windows build's bin/ and the committed data:
#
#     bash tools/assemble.sh BIN OUTDIR
#
# OUTDIR receives zorvik.exe, norvane.exe, CDRip.dll, LAME_ENC.DLL and the
# data of data/assemble.sh. Existing files are replaced.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:?usage: assemble.sh BIN OUTDIR}
out=${2:?usage: assemble.sh BIN OUTDIR}
mkdir -p "$out"
for f in zorvik.exe norvane.exe CDRip.dll LAME_ENC.DLL; do
  [ -f "$bin/$f" ] || { echo "assemble: $bin/$f is not built" >&2; exit 2; }
  cp "$bin/$f" "$out/"
done
bash "$here/data/assemble.sh" "$out"
