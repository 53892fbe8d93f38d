# Shared by the end-to-end scripts (sourced): the driver, failures and expectations, screenshots.
# Needs $bin (the win64 bin folder), $shots and $WINE.
title="Velmora 3.1"
vd() { $WINE "$bin/vdriver.exe" "$@"; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() { # expect WHAT ACTUAL WANTED
  [ "$2" = "$3" ] || fail "$1: got \"$2\", wanted \"$3\""
}
shoot() { import -window root "$shots/$1.png"; }
