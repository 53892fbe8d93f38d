#!/usr/bin/env bash
# End to end under Wine and Xvfb (run by tests/harness/wine-test with drive E: an image file as
# its raw device, R: a folder for image files, S: a folder with the source file, whose reads are
# gated). The program starts in its program folder; the main window's activation makes C:\ its
# current folder, so that is the folder a relative name lies in when a job starts.
# - A copy of S:\src.bin to the relative target "ee" (a file in the current folder; two equal
#   letters, as a job side names a whole drive) is stopped while its read waits at the gate,
#   midway. The job list stores the target as its full path, C:\ee; continued from the
#   finish-copying page, the copy completes byte for byte, and E:'s raw device does not change
#   by a byte.
# - A write-back job (R:\back.ima -> drive E:, at sector 32) stored before the program started
#   is continued while E: holds another medium than the one it wrote: the program first asks,
#   naming E:, the medium's label and size and sector 32. Answered No, E:'s raw device does not
#   change by a byte and the job stays listed as it was.
# Screenshots go to $VELMORA_SHOT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/e2e/common.sh"
S="$VELMORA_SCRATCH/drive-s" R="$VELMORA_SCRATCH/drive-r" E="$VELMORA_IMAGE_E"
record_size=536
digest() { sha256sum "$1" | cut -d' ' -f1; }
lower() { printf '%s' "$1" | tr 'A-Z' 'a-z'; }

# The driver, its exit status checked: a call that fails fails the script at once, with a
# picture of the screen, and a value is never read from a call that failed.
act() { # act COMMAND ARGS...: a driver command whose output is not needed
  vd "$@" >/dev/null || { local status=$?; fail "the driver's \"$*\" exited $status"; exit 1; }
}
driven() { # driven COMMAND ARGS...: prints what the driver read (used as x=$(driven ...))
  local out status=0
  out=$(vd "$@") || status=$?
  [ "$status" = 0 ] || { fail "the driver's \"$*\" exited $status"; exit 1; }
  printf '%s' "${out//$'\r'/}"
}
enabled_is() { # enabled_is NAME 0|1: a wait condition; a failed driver call ends the script
  local state
  state=$(driven enabled "$title" "$1") || exit 1
  [ "$state" = "$2" ]
}
# Record N of the job list as "source|target|position|size".
record() {
  python3 - "$prog/databaza.qrv" "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
r = data[int(sys.argv[2]) * 536:][:536]
assert len(r) == 536, f"no record {sys.argv[2]}"
side = lambda at: r[at + 1:at + 1 + r[at]].decode('latin-1')
print('|'.join([side(0), side(256), *map(str, struct.unpack_from('<II', r, 512))]))
PY
}
# Entry NAME of the language file with %1, %2, ... filled in.
filled() {
  local text n=0 value
  text=$(lang "$1"); shift
  for value in "$@"; do n=$((n + 1)); text=${text//"%$n"/$value}; done
  printf '%s' "$text"
}

# E:'s medium: the harness's own pattern, which the job never wrote. Its label is the one the
# system reports for E:\ (this Wine reports none for a drive with a raw device, whatever its
# identity files say); an unlabelled medium is named by the program's no-label text.
volume=$($WINE "$bin/readcheck.exe" --volume 'E:\') || { fail "no volume information of E:"; exit 1; }
label=${volume%%|*}
[ -n "$label" ] || label=$(lang NoLabel)
echo "drive E: reports: ${volume//$'\r'/}"
e_sectors=$(($(stat -c %s "$E") / 512))
e_before=$(digest "$E")

# The copy's source, and the image the stored write-back job was writing onto another medium.
head -c $((8 << 20)) /dev/urandom > "$S/src.bin"
head -c $((4 << 20)) /dev/urandom > "$R/back.ima"
back_before=$(digest "$R/back.ima")
back_sectors=$(($(stat -c %s "$R/back.ima") / 512))
# The stored write-back: R:\back.ima onto drive E: ("EE"), stopped at sector 32 of its sectors.
python3 - "$prog/databaza.qrv" 'R:\back.ima' EE 32 "$back_sectors" <<'PY'
import struct, sys
path, source, target, position, size = sys.argv[1:]
def side(text):
    b = text.encode('latin-1')
    return bytes([len(b)]) + b + bytes(255 - len(b))
record = side(source) + side(target) + struct.pack('<IIdd', int(position), int(size), 45000.0, 0.5)
assert len(record) == 536
open(path, 'wb').write(record)
PY
cp "$prog/databaza.qrv" "$VELMORA_SCRATCH/stored.qrv"
stored=$(record 0)
expect "the stored write-back job" "$stored" "R:\\back.ima|EE|32|$back_sectors"

# The copy's read of the source's middle waits while this gate file exists, so that the stop
# lands mid-job however quickly the job runs.
gate="$VELMORA_SCRATCH/gate" gate_offset=$((4 << 20))
export VELMORA_GATE="$gate_offset:$gate"
run_program $WINE zorvik.exe
zorvik=$started_pid
wait_window
# The relative target as the current folder at the start makes it, and that file on the host.
target_full='C:\ee' target_file="$WINEPREFIX/dosdevices/c:/ee"
# C: is the prefix that the later tests share: the target leaves it with the script.
trap 'end_started; rm -f "$target_file"' EXIT

# ---- a copy to the relative target "ee", stopped midway ---------------------------------------
[ ! -e "$prog/ee" ] && [ ! -e "$target_file" ] || fail "a file ee exists before the copy"
act click "$title" SpeedButton1
expect_idle "the copy-files page"
act type "$title" Edit1 'S:\src.bin'
act type "$title" Edit2 'ee'
rm -f "$gate.waiting"; touch "$gate"
act click "$title" SpeedButton13
expect_idle "the copy's start"
wait_for "the copy's read did not reach the gate" test -e "$gate.waiting"
running=$(driven enabled "$title" SpeedButton14)
expect "the pause button while the read waits at the gate" "$running" 1
act click "$title" SpeedButton15
rm -f "$gate"
# The stop stores the job once the worker has left its read; the menu is usable again then.
wait_size "the job list after the stop" "$prog/databaza.qrv" $((2 * record_size))
wait_for "the menu was not usable again after the stop" enabled_is SpeedButton4 1
expect_idle "the stop"
cmp -s -n "$record_size" "$VELMORA_SCRATCH/stored.qrv" "$prog/databaza.qrv" ||
  fail "the stop changed the job stored before it"
stopped=$(record 1)
IFS='|' read -r job_source job_target position size <<<"$stopped"
echo "the stopped job: $stopped"
expect "the stopped job's source" "$job_source" 'S:\src.bin'
# A relative side is stored as the full path it named at the start (any case).
expect "the stopped job's target, as a full path" "$(lower "$job_target")" "$(lower "$target_full")"
expect "the stopped job's size" "$size" $((8 << 20))
[ "$position" -gt 0 ] && [ "$position" -le "$gate_offset" ] ||
  fail "the stopped job's position $position is not midway, before the gate at $gate_offset"
[ -f "$target_file" ] || fail "the target is not the file ee in C:\\"
[ ! -e "$prog/ee" ] || fail "a file ee was made in the program folder"
held=$(stat -c %s "$target_file")
[ "$held" -ge "$position" ] || fail "the target ($held bytes) is shorter than the stored position"
cmp -n "$position" "$S/src.bin" "$target_file" || fail "the stopped copy's bytes before its position"
expect "drive E:'s raw device after the stop" "$(digest "$E")" "$e_before"

# The finish-copying page lists it with that full target, and continues it.
act click "$title" SpeedButton4
expect_idle "the finish-copying page"
lines=$(driven items "$title" CheckListBox1)
expect "the job list" "$lines" "R:\\back.ima -> $(lang DriveAsTarget)E"$'\n'"S:\\src.bin -> $job_target"
act choose "$title" CheckListBox1 '#1'
expect_idle "the stopped copy's line chosen"
shown=$(driven text "$title" LabeledEdit2)
expect "the target the finish-copying page shows" "$shown" "$job_target"
shoot job-list-stopped
act click "$title" SpeedButton20
# A stop inside a read leaves the target one block past the stored position, which the page
# accepts; a target of another length is asked about first. Only these questions are answered
# Yes: any other is answered No, and the script ends.
question=$(wait_box)
if [ "$question" = "$(lang AskTargetMismatch)" ]; then
  echo "the resume asked: $question"
  act press Yes
  question=$(wait_box)
fi
if [ "$question" != "$(lang TargetExists)" ]; then
  act press No
  fail "the resume asked, instead of whether to go on into the existing target: \"$question\""
  exit 1
fi
act press Yes
expect_idle "the resume's start"
wait_job_end
expect_idle "the resumed copy's end"
cmp "$S/src.bin" "$target_file" || fail "the resumed copy differs from its source"
expect "drive E:'s raw device after the resumed copy" "$(digest "$E")" "$e_before"
wait_size "the job list after the resume" "$prog/databaza.qrv" "$record_size"
cmp -s "$VELMORA_SCRATCH/stored.qrv" "$prog/databaza.qrv" || fail "the resume changed the job left in the list"

# ---- a stored write-back continued onto another medium in E:, answered No ----------------------
act click "$title" SpeedButton4
expect_idle "the finish-copying page"
act choose "$title" CheckListBox1 '#0'
expect_idle "the write-back's line chosen"
shown=$(driven text "$title" LabeledEdit1)
expect "the write-back's source" "$shown" 'R:\back.ima'
shown=$(driven text "$title" LabeledEdit2)
expect "the write-back's target" "$shown" "$(lang DriveAsTarget)E"
act click "$title" SpeedButton20
question=$(wait_box)
shoot medium-question
kind=$(driven boxtype)
buttons=$(driven boxbuttons)
act press No
expect "the question on the medium in E:" "$question" "$(filled AskWriteOntoMedium E: "$label" "$e_sectors" 32)"
for named in "E:" "$label" "sector 32"; do
  case "$question" in *"$named"*) ;; *) fail "the question does not name $named: $question" ;; esac
done
expect "the question's kind" "$kind" confirmation
expect "the question's buttons" "$buttons" "Yes No"
expect_idle "the write-back answered No"
running=$(driven enabled "$title" SpeedButton14)
expect "a job runs after No" "$running" 0
expect "drive E:'s raw device after No" "$(digest "$E")" "$e_before"
expect "the image file after No" "$(digest "$R/back.ima")" "$back_before"
cmp -s "$VELMORA_SCRATCH/stored.qrv" "$prog/databaza.qrv" || fail "the job list changed after No"
act click "$title" SpeedButton4
expect_idle "the finish-copying page after No"
lines=$(driven items "$title" CheckListBox1)
expect "the job list after No" "$lines" "R:\\back.ima -> $(lang DriveAsTarget)E"
shoot job-list-kept

act click "$title" Image2
wait_exit "$zorvik" "the close icon did not end the program"
# Nothing reached E: later either.
expect "drive E:'s raw device after the program ended" "$(digest "$E")" "$e_before"
cmp -s "$VELMORA_SCRATCH/stored.qrv" "$prog/databaza.qrv" || fail "the job list changed by the program's end"
echo "screenshots in $shots"
all_passed
