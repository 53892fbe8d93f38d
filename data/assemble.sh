#!/usr/bin/env bash
# Puts the program's data into a program folder:
#
#     bash data/assemble.sh OUTDIR
#
# OUTDIR receives settings.ini, comment.ini, update.ini, databaza.qrv, drives.qrv and web.url at its top, and the
# folders lang\ (lang.svk ... lang.fra, manager.svk ... manager.fra), bits\ (the three colour
# schemes) and help\ (0.hlp ... 5.hlp). The executables and DLLs are not touched; the caller
# puts them beside. Existing data files in OUTDIR are replaced, so run it on a fresh folder
# when the user's own settings and lists must be kept elsewhere.
#
# The files copied are the committed ones, already in their code pages; after editing a
# source (data/lang/src, data/help/src, data/bits/generate.py) regenerate them with
# data/generate.sh and commit the result.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: assemble.sh OUTDIR}
mkdir -p "$out/lang" "$out/bits" "$out/help"
cp "$here"/settings.ini "$here"/comment.ini "$here"/update.ini "$here"/databaza.qrv "$here"/drives.qrv "$here"/web.url "$out/"
cp "$here"/lang/lang.{svk,cze,eng,spa,ger,fra} "$here"/lang/manager.{svk,cze,eng,spa,ger,fra} "$out/lang/"
cp "$here"/bits/*.bmp "$here"/bits/*_colours.ini "$out/bits/"
cp "$here"/help/[0-5].hlp "$out/help/"
