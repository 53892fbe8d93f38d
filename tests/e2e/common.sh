# Shared by the end-to-end scripts (sourced after they set $root): the program folder assembled
# from the win64 build in the test's scratch folder, the screenshot folder emptied, the driver,
# failures and expectations, screenshots, the programs started and ended, and the waits.
#
# Every wait is on a condition (a window, a message box, a control's state, a file's size, a
# process's end) and gives up after $deadline seconds with a message; a loaded machine only makes
# the conditions come later. A failed wait fails the script at once (set -e), and the exit ends
# every program the script started.
bin=${VELMORA_WIN64_BIN:?}
shots=${VELMORA_SHOT_DIR:-$VELMORA_SCRATCH/shots}
prog="$VELMORA_SCRATCH/program"
rm -rf "$shots"; mkdir -p "$shots"
bash "$root/tools/assemble.sh" "$bin" "$prog"

title="Velmora 3.1"
deadline=60
# Failures are counted in a file, so that one reported in a subshell (a driver call inside $(...))
# counts too.
failures_file="$VELMORA_SCRATCH/failures"
: >"$failures_file"
# A failure is reported with a picture of the screen at that moment, kept beside the screenshot
# folder (which the next run empties).
fail() {
  echo "$*" >>"$failures_file"
  local picture="$shots.failures/$(date +%Y%m%d-%H%M%S)-$$-$(wc -l <"$failures_file").png"
  mkdir -p "$shots.failures"
  echo "FAIL: $* (screen: $picture)" >&2
  import -window root "$picture" 2>/dev/null || true
}
# The script's end: true when nothing failed.
all_passed() { [ ! -s "$failures_file" ]; }
expect() { # expect WHAT ACTUAL WANTED
  [ "$2" = "$3" ] || fail "$1: got \"$2\", wanted \"$3\""
}

# ---- the driver -------------------------------------------------------------------------------
# Its commands wait up to $deadline seconds for their window, control or box unless given their
# own -t. vd: a failure of the driver is a failure of the script, reported with its exit code and
# message (and returned); vd_run (tests/tools/driver/driver.sh): the caller looks at the code.
. "$root/tests/tools/driver/driver.sh"
vd() {
  local code=0
  vd_run "$@" || code=$?
  [ "$code" = 0 ] || fail "$vd_failure"
  return "$code"
}
# expect_value [-f FILTER] WHAT WANTED COMMAND ARGS...: a value that may come later (after a click,
# an answer, a page change): read until the driver prints WANTED (through the function FILTER,
# when given), at most $deadline s.
expect_value() {
  local vd_filter=
  if [ "$1" = -f ]; then vd_filter=$2; shift 2; fi
  local what=$1 want=$2
  shift 2
  vd_until "$want" "$@" && return 0
  fail "$what: ${vd_failure:+the driver failed ($vd_failure); }last read \"$vd_value\", wanted \"$want\" (waited $deadline s)"
  return 1
}
# expect_now WHAT WANTED COMMAND ARGS...: a value that must not change (a handler that must not
# have run): read once, after the caller has let the program settle.
expect_now() {
  local what=$1 want=$2
  shift 2
  if vd_value "$@"; then expect "$what" "$vd_value" "$want"; else fail "$what: $vd_failure"; fi
}
# Lines of a driver's output, for expect_value -f.
count_lines() { wc -l; }
shoot() { import -window root "$shots/$1.png"; }
# lang_of EXT NAME: the entry that docs/lang-catalogue.md names NAME, as the language file lang.EXT
# of the program folder has it; `lang NAME`: as the English file has it. An unknown name is a failure.
lang_of() {
  local n
  n=$(python3 "$root/tools/lang_index.py" --number "$2") || { fail "no language entry is named \"$2\""; return 1; }
  sed -n "$((n + 1))p" "$prog/lang/lang.$1" | tr -d '\r'
}
lang() { lang_of eng "$1"; }
# The item of a drive list (read on standard input) that stands for drive $1, as "#N".
item_of() {
  local n=0 line
  while IFS= read -r line; do
    case "$line" in [$1${1,,}]:*) echo "#$n"; return 0 ;; esac
    n=$((n + 1))
  done
  return 1
}
# choose_drive LETTER: chooses the drive in the main window's drive box.
choose_drive() {
  local item; item=$(vd items "$title" DriveComboBox1 | item_of "$1") || { fail "drive $1 not listed"; return 1; }
  vd choose "$title" DriveComboBox1 "$item" || fail "drive $1 could not be chosen"
}

# ---- programs ---------------------------------------------------------------------------------
# run_program COMMAND...: runs a command (a Windows program through $WINE, or env ... $WINE ...)
# in the program folder in the background, its output dropped; its process id, which is the
# Windows program's own, goes to $started_pid and to the list that the script's exit ends.
started=()
run_program() {
  (cd "$prog" && exec "$@" >/dev/null 2>&1) &
  started_pid=$!
  started+=("$started_pid")
}
end_started() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap end_started EXIT

# ---- waits ------------------------------------------------------------------------------------
# wait_for WHAT COMMAND...: runs COMMAND until it succeeds; fails with WHAT after $deadline s,
# naming the last failure of the driver since the wait began, if any. A driver read in COMMAND
# goes through vd_run, whose failure is an answer here ("not yet").
wait_for() {
  local what=$1 end=$((SECONDS + deadline))
  shift
  : >"$vd_failure_file"
  until "$@"; do
    if [ "$SECONDS" -ge "$end" ]; then
      local last; last=$(cat "$vd_failure_file")
      fail "$what (waited $deadline s${last:+; last failure of the driver: $last})"
      return 1
    fi
    sleep 0.2
  done
}
# wait_window [TITLE]: a visible window with this title (default the main window), usable.
wait_window() {
  vd_run wait "${1:-$title}" || { fail "no window titled \"${1:-$title}\": $vd_failure"; return 1; }
  expect_idle "the window \"${1:-$title}\" after it appeared" "${1:-$title}"
}
# settle [TITLE [WHAT]]: waits until the program has handled what it was sent; prints "box" when
# a message box is open, "idle" when the window is usable with none.
settle() {
  vd_run settle "${1:-$title}" ||
    { fail "${2:+$2: }the window \"${1:-$title}\" did not settle: $vd_failure"; return 1; }
}
# expect_idle WHAT [TITLE]: the program handled what it was sent without asking anything; a box
# that came instead fails the script with its text.
expect_idle() {
  local state
  state=$(settle "${2:-$title}" "$1") || return 1
  [ "$state" = idle ] || { fail "$1: a message box came: \"$(vd boxtext | tr '\n' ' ')\""; return 1; }
}
# wait_box: waits for a message box and prints its text.
wait_box() {
  vd_run boxtext || { fail "no message box within $deadline s: $vd_failure"; return 1; }
}
# answer_box BUTTON: waits for a message box, presses BUTTON and prints the box's text.
answer_box() {
  local text
  text=$(wait_box) || return 1
  vd_run press "$1" >/dev/null || { fail "could not press $1 on \"$text\": $vd_failure"; return 1; }
  printf '%s' "$text"
}
# The conditions of the waits below, given their values as arguments: a path or a process id is
# never read as code, whatever characters it holds.
process_ended() { ! kill -0 "$1" 2>/dev/null; }
size_is() { [ "$(stat -c %s "$1" 2>/dev/null)" = "$2" ]; }
path_gone() { [ ! -e "$1" ]; }
# wait_exit PID WHAT: waits until the process has ended; its exit code goes to $exit_code.
wait_exit() {
  wait_for "$2" process_ended "$1" || return 1
  exit_code=0
  wait "$1" 2>/dev/null || exit_code=$?
}
# wait_size WHAT FILE BYTES: waits until FILE is BYTES long.
wait_size() {
  wait_for "$1: $2 did not become $3 bytes long" size_is "$2" "$3" ||
    { echo "  ($2 is $(stat -c %s "$2" 2>/dev/null || echo missing) bytes long)" >&2; return 1; }
}
# Waits until the job's pause button is disabled again (the worker has shown its end).
wait_job_end() {
  expect_value "the job's end (its pause button disabled)" 0 enabled "$title" SpeedButton14
}
