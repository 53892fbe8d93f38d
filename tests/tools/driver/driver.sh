# The outside driver for the test scripts (sourced): runs vdriver.exe under Wine and tells its
# answers from its failures and from a driver that never ran. Needs $WINE, $VELMORA_WIN64_BIN,
# $VELMORA_SCRATCH and $deadline (seconds).
#
# When Wine cannot start a program, or the program crashes, the exit code is Wine's own (53 for a
# program it cannot open, 1 for one it cannot start, the low byte of the exception code after a
# crash: 5 for an access violation), which may be one of the driver's codes. Every failure of the
# driver's own writes a "vdriver: " line to stderr with a code from 1 to 5, and every command that
# reads a value prints at least one line when it succeeds; any other end is a run that did not
# happen, and is tried again until $deadline has passed.

vd_exe="$VELMORA_WIN64_BIN/vdriver.exe"
# The last failure of the driver's own, also for the shell that started a subshell's read.
vd_failure_file="$VELMORA_SCRATCH/vdriver.failure"
# Commands that print at least one line whenever they succeed.
vd_printing=" settle iconic cell caption text enabled visible checked place index boxtext boxtype boxbuttons filetitle "

# vd_run [-t SECONDS] COMMAND ARGS...: one driver command (waiting $deadline s unless given -t);
# its output goes to stdout once it ran. Returns the driver's exit code; on a failure
# $vd_failure (else empty; also the file $vd_failure_file) holds "vdriver ARGS: exit N: MESSAGE". A driver
# that did not run within $deadline returns 125.
vd_run() {
  local args=("$@")
  [ "${1:-}" = -t ] || args=(-t "$deadline" "$@")
  local command=${args[2]:-} out="$VELMORA_SCRATCH/vdriver.$BASHPID.out" err="$VELMORA_SCRATCH/vdriver.$BASHPID.err"
  local end=$((SECONDS + deadline)) code
  vd_failure=
  while :; do
    code=0
    $WINE "$vd_exe" "${args[@]}" >"$out" 2>"$err" || code=$?
    if [ "$code" = 0 ] && { [ -s "$out" ] || [[ $vd_printing != *" $command "* ]]; }; then
      cat "$out"; rm -f "$out" "$err"; return 0
    fi
    if [ "$code" -ge 1 ] && [ "$code" -le 5 ] && grep -q '^vdriver: ' "$err"; then
      vd_failure="vdriver $*: exit $code: $(sed -n 's/^vdriver: //p' "$err" | head -1)"
      printf '%s\n' "$vd_failure" >"$vd_failure_file"
      cat "$out"; rm -f "$out" "$err"; return "$code"
    fi
    echo "vdriver $*: the driver did not run (exit $code, $(wc -c <"$out") bytes out, stderr: \"$(head -c 400 "$err" | tr '\r\n' '  ')\")" >&2
    if [ "$SECONDS" -ge "$end" ]; then
      vd_failure="vdriver $*: the driver did not run within $deadline s (last exit $code)"
      printf '%s\n' "$vd_failure" >"$vd_failure_file"
      rm -f "$out" "$err"; return 125
    fi
    sleep 0.5
  done
}

# vd_value [-t SECONDS] COMMAND ARGS...: one read into $vd_value (its lines, without the last
# line end; through the function named in $vd_filter, when one is) in this shell; returns the
# driver's code.
vd_value() {
  local file="$VELMORA_SCRATCH/vdriver.$BASHPID.value" code=0
  vd_run "$@" >"$file" || code=$?
  vd_value=$("${vd_filter:-cat}" <"$file"); rm -f "$file"
  return "$code"
}

# vd_until WANTED [-t SECONDS] COMMAND ARGS...: reads until the command prints WANTED (its lines
# joined by line ends), at most $deadline s; false after that, with the last value read in
# $vd_value and, when the last read failed, its failure in $vd_failure (else it is empty).
vd_until() {
  local want=$1 end=$((SECONDS + deadline)) code
  shift
  while :; do
    code=0
    vd_value "$@" || code=$?
    if [ "$code" = 0 ]; then
      vd_failure=
      [ "$vd_value" != "$want" ] || return 0
    fi
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}
