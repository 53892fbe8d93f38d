# Shared by the end-to-end scripts (sourced after they set $root): the program folder assembled
# from the win64 build in the test's scratch folder, the screenshot folder emptied, the driver,
# failures and expectations, screenshots, and the wait for a copy job's end.
bin=${VELMORA_WIN64_BIN:?}
shots=${VELMORA_SHOT_DIR:-$VELMORA_SCRATCH/shots}
prog="$VELMORA_SCRATCH/program"
rm -rf "$shots"; mkdir -p "$shots"
bash "$root/tools/assemble.sh" "$bin" "$prog"

title="Velmora 3.1"
vd() { $WINE "$bin/vdriver.exe" "$@"; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() { # expect WHAT ACTUAL WANTED
  [ "$2" = "$3" ] || fail "$1: got \"$2\", wanted \"$3\""
}
shoot() { import -window root "$shots/$1.png"; }
# Waits until the job's pause button is disabled again (the worker has shown its end).
wait_job_end() {
  for _ in $(seq 600); do [ "$(vd enabled "$title" SpeedButton14)" = 0 ] && return 0; sleep 0.2; done
  fail "the job did not end"
}
