#!/usr/bin/env bash
# End to end under Wine and Xvfb (run by tests/harness/wine-test with drive Q: an image with
# unreadable ranges, R: a folder for image files, S: an image to write back onto): a one-pass
# image of Q: equals Q's image except exactly the sectors that cannot be read, which are zeros;
# a job paused and stopped midway appends one record, and resumed from the finish-copying page
# it completes into the same image; the image written back onto S: makes S's image equal to it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
images="$VELMORA_SCRATCH/drive-r"
. "$root/tests/e2e/common.sh"
same() { cmp -s "$2" "$3" || fail "$1: $(cmp "$2" "$3" 2>&1 | head -1)"; }
records() { python3 -c 'import os,sys; print(os.path.getsize(sys.argv[1]) // 536)' "$prog/databaza.qrv"; }

# The image the program should make: the sectors that touch an unreadable range are zeros (the
# filler of the settings' first line, 0). The damaged-read library stays out of this one read.
LD_PRELOAD= python3 - "$VELMORA_IMAGE_Q" "$VELMORA_BAD_RANGES" "$VELMORA_SCRATCH/expected.img" <<'PY'
import sys
src, ranges, out = sys.argv[1], sys.argv[2], sys.argv[3]
data = bytearray(open(src, 'rb').read())
for r in ranges.split(','):
    a, b = (int(x, 0) for x in r.split('-'))
    for s in range(a // 512, (b - 1) // 512 + 1):
        data[s * 512:(s + 1) * 512] = bytes(512)
open(out, 'wb').write(data)
PY

# The paused job's read of Q's middle waits while this gate file exists, so that the pause
# lands mid-job however quickly the job runs.
gate="$VELMORA_SCRATCH/gate"
export VELMORA_GATE="$((16 << 20)):$gate"
run_program $WINE zorvik.exe
zorvik=$started_pid
wait_window

# One pass.
vd click "$title" SpeedButton8
expect_idle "the image page"
choose_drive Q
vd type "$title" Edit2 'R:\full.ima'
shoot image-page
vd click "$title" SpeedButton13
settle >/dev/null
wait_job_end
# Unreadable sectors were met: the end offers to list the medium.
expect "the offer after the one-pass image" "$(answer_box No)" "$(lang AddDamagedMedium)"
expect_idle "the image page after the offer"
same "one-pass image against the drive with its unreadable sectors as zeros" "$images/full.ima" "$VELMORA_SCRATCH/expected.img"

# Paused and stopped midway: one record.
touch "$gate"
vd type "$title" Edit2 'R:\part.ima'
vd click "$title" SpeedButton13
settle >/dev/null
vd click "$title" SpeedButton14
expect_idle "the pause"
rm -f "$gate"
expect_now "the pause button while the job is paused (it ended before it could be paused)" 1 enabled "$title" SpeedButton14
vd click "$title" SpeedButton15
wait_job_end
wait_for "no single record after the stop" eval '[ "$(records)" = 1 ]'
read -r position size < <(python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read(536)
print(*struct.unpack_from("<II", d, 512))' "$prog/databaza.qrv")
[ "$position" -lt "$size" ] || fail "the stored job is not midway: $position of $size"
[ $((position % 32)) = 0 ] || fail "stored position $position is no multiple of the step"

# Resumed from the finish-copying page.
vd click "$title" SpeedButton4
expect_idle "the finish-copying page"
shoot job-list
expect_value "the job list's first line" 'Drive Q -> R:\part.ima' text "$title" CheckListBox1
vd click "$title" SpeedButton20
expect_value "the resume asks about the existing image" confirmation boxtype
vd press Yes
# The resumed part is short: its end may already have asked the offer below.
settle >/dev/null
wait_job_end
# The resumed part reads the unreadable sectors at the drive's end again: the same offer.
expect "the offer after the resume" "$(answer_box No)" "$(lang AddDamagedMedium)"
expect_idle "the image page after the offer"
same "resumed image against the one-pass image" "$images/part.ima" "$images/full.ima"
wait_for "no record after the resume" eval '[ "$(records)" = 0 ]'

# Written back onto another drive whose image was all zeros.
python3 -c 'import sys; open(sys.argv[1], "r+b").write(bytes(int(sys.argv[2])))' "$VELMORA_IMAGE_S" "$(stat -c %s "$VELMORA_IMAGE_S")"
vd click "$title" SpeedButton8
expect_idle "the image page"
vd click "$title" SpeedButton33
expect_idle "the write-back choice"
choose_drive S
vd type "$title" Edit2 'R:\full.ima'
vd click "$title" SpeedButton13
settle >/dev/null
wait_job_end
expect_idle "the write-back's end"
shoot written-back
same "drive S after the write-back against the image" "$VELMORA_IMAGE_S" "$images/full.ima"

vd click "$title" Image2 || fail "close icon not clickable"
wait_exit "$zorvik" "the close icon did not end the program"
echo "screenshots in $shots"
all_passed
