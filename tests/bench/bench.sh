# Shared by the benchmark scripts in tools/ (sourced): the Wine prefix, a private display,
# Windows paths, and the figures of alternating runs. On a machine that other work keeps busy,
# a single run of each side says little: each side runs several times, the sides taking turns,
# so that a slow spell of the machine falls on both, and the medians are compared.

BENCH_RUNS=7 # runs of each side; at least five

# The benchmarks' Wine prefix, made on first use: $1 is the prefix, $2 "fonts" when the programs
# draw text.
bench_prefix() {
  export WINEPREFIX="${WINEPREFIX:-$1}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -d "$WINEPREFIX/drive_c" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    if [ "${2:-}" = fonts ]; then bash "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-fonts.sh" "$WINEPREFIX"; fi
    wineserver -w
  fi
}

# A private Xvfb display for this run; its process id is in bench_xvfb for the caller's clean-up.
bench_display() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  bench_xvfb=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  export DISPLAY=":$n"
}

# bench_alternate NAME=COMMAND...: runs every side $BENCH_RUNS times, the sides taking turns and
# their order turned round every other run, so that a slow spell of the machine falls on all of
# them; the figure each run prints goes to the array NAME.
bench_alternate() {
  local i k spec order
  for spec in "$@"; do
    local -n figures=${spec%%=*}
    figures=()
    unset -n figures
  done
  for i in $(seq "$BENCH_RUNS"); do
    order=("$@")
    if [ $((i % 2)) = 0 ]; then
      order=()
      for ((k = $#; k >= 1; k--)); do order+=("${!k}"); done
    fi
    for spec in "${order[@]}"; do
      local -n figures=${spec%%=*}
      figures+=("$(eval "${spec#*=}")")
      unset -n figures
    done
  done
}

winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

# Milliseconds of the wall clock, to a microsecond, read without starting a process.
bench_now_ms() { local t=${EPOCHREALTIME/[.,]/}; printf '%d.%03d' $((t / 1000)) $((t % 1000)); }

# The median of the numbers given.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# $1 / $2 to two places.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# "a b c" from the numbers given: every run, in the order they ran.
runs_of() { local IFS=' '; printf '%s' "$*"; }

# The end of a Wine benchmark, set with `trap bench_cleanup EXIT`: the drive letters it linked
# (`links`), the program it started (`zorvik_pid`), its display and its scratch folder (`work`).
bench_cleanup() {
  for l in "${links[@]}"; do rm -f "$WINEPREFIX/dosdevices/$l"; done
  [ -n "${zorvik_pid:-}" ] && kill "$zorvik_pid" 2>/dev/null
  kill ${bench_xvfb:-} 2>/dev/null || true
  rm -rf "$work"
}
