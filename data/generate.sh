#!/usr/bin/env bash
# Regenerates the committed data files from their sources: the language files
# (lang/src -> lang/lang.*, lang/manager.*), the help files (help/src -> help/N.hlp) and the
# colour schemes (bits/generate.py -> bits/*.bmp, bits/*_colours.ini). Commit the results.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/lang/generate.py"
python3 "$here/help/generate.py"
python3 "$here/bits/generate.py"
