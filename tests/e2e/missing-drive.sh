#!/usr/bin/env bash
# End to end under Wine and Xvfb (run by tests/harness/wine-test with drive G: an image the jobs
# name, R: a folder for image files, S: an image that the drive box shows): an image of G: and a
# write-back of another image onto G:, each stopped midway, are stored; G: is then unmapped, as
# when a stick is pulled. Continue of either job is refused with the message that names G:, the
# job stays in the list, and neither S:, shown in the drive box, nor an image file changes by a
# byte.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
images="$VELMORA_SCRATCH/drive-r"
. "$root/tests/e2e/common.sh"
records() { python3 -c 'import os,sys; print(os.path.getsize(sys.argv[1]) // 536)' "$prog/databaza.qrv"; }
digest() { sha256sum "$1" | cut -d' ' -f1; }

# The job's read of the middle of G: (or of the image written back) waits while this gate file
# exists, so that the pause lands mid-job however quickly the job runs.
gate="$VELMORA_SCRATCH/gate"
export VELMORA_GATE="$((16 << 20)):$gate"
# Starts the image page's job, pauses it midway and stops it: one more stored record.
start_pause_stop() {
  local before; before=$(records)
  touch "$gate"
  vd click "$title" SpeedButton13
  settle >/dev/null
  vd click "$title" SpeedButton14
  expect_idle "the pause"
  rm -f "$gate"
  expect_now "the pause button while the job is paused (it ended before it could be paused)" 1 enabled "$title" SpeedButton14
  vd click "$title" SpeedButton15
  wait_job_end
  wait_for "records after the stop: $(records), not $((before + 1))" eval '[ "$(records)" = $((before + 1)) ]'
}
# Continue of job-list line N: refused with the message that names G:.
continue_refused() { # continue_refused LINE WHAT
  vd click "$title" SpeedButton4
  vd choose "$title" CheckListBox1 "#$1" || fail "$2: no line $1 in the job list"
  vd click "$title" SpeedButton20
  local box; box=$(wait_box)
  shoot "refused-$1"
  vd press OK >/dev/null
  expect "$2: the refusal" "$box" "$(lang JobDriveMissing)G:"
  # Nothing else is asked, and nothing starts.
  expect_idle "$2: after the refusal"
  expect "$2: the job stays listed" "$(records)" 2
  expect "$2: drive S keeps its bytes" "$(digest "$VELMORA_IMAGE_S")" "$s_before"
  expect "$2: the image keeps its bytes" "$(digest "$images/g.ima")" "$image_before"
  expect "$2: the image to write back keeps its bytes" "$(digest "$images/back.ima")" "$back_before"
  expect_now "$2: no job runs" 0 enabled "$title" SpeedButton14
}

# The image to write back is there before the program starts, so that its reads are gated.
head -c $((32 << 20)) /dev/urandom > "$images/back.ima"
run_program $WINE zorvik.exe
zorvik=$started_pid
wait_window

# An image of G: stopped midway, then a write-back of another image onto G: stopped midway.
vd click "$title" SpeedButton8
choose_drive G
vd type "$title" Edit2 'R:\g.ima'
start_pause_stop
vd click "$title" SpeedButton33
vd type "$title" Edit2 'R:\back.ima'
start_pause_stop
vd click "$title" SpeedButton4
shoot job-list
expect_value "the job list" "$(lang DriveAsSource)G -> R:\\g.ima"$'\n'"R:\\back.ima -> $(lang DriveAsTarget)G" items "$title" CheckListBox1

# The drive box shows S:, then G: goes away.
vd click "$title" SpeedButton8
choose_drive S
s_before=$(digest "$VELMORA_IMAGE_S") image_before=$(digest "$images/g.ima") back_before=$(digest "$images/back.ima")
rm -f "$WINEPREFIX/dosdevices/g:" "$WINEPREFIX/dosdevices/g::"

continue_refused 0 "drive to image file"
continue_refused 1 "image file to drive"

vd click "$title" Image2 || fail "close icon not clickable"
wait_exit "$zorvik" "the close icon did not end the program"
echo "screenshots in $shots"
all_passed
