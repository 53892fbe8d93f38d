#!/usr/bin/env bash
# End to end under Wine and Xvfb (run by tests/harness/wine-test --xvfb --drive S --drive T
# --drive W --serial S:...): a file with two unreadable ranges on drive S: is copied to T:
# through the copy-files page; the target equals the source except in the damaged blocks,
# which hold zero fillers; the summary is shown and the end-of-job offer adds one 768-byte
# record with the drive's serial. Moved, that file stays (its copy holds filler) and the end
# says so; a healthy file moved goes. A larger copy paused and stopped midway appends exactly one
# 536-byte record; resumed from the finish-copying page it completes byte for byte. A
# whole-medium copy of drive W: writes the tree the page promises: names in lower case, hidden
# and system files copied, hidden and system folders left out.
# Screenshots go to $VELMORA_SHOT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/e2e/common.sh"
build=$(cd "$bin/../.." && pwd)
S="$VELMORA_SCRATCH/drive-s" T="$VELMORA_SCRATCH/drive-t" W="$VELMORA_SCRATCH/drive-w"

# The source: 1 MiB of varied bytes, with unreadable bytes in blocks 195 and 1367 to 1369.
python3 -c "import os,sys; sys.stdout.buffer.write(bytes((i*7+i//512)%256 for i in range(1<<20)))" > "$S/data.bin"
head -c $((96 << 20)) /dev/urandom > "$S/big.bin"
# Only the program reads through the damaging library; the checks below read the real bytes.
run_program env VELMORA_BAD_FILE="$S/data.bin" VELMORA_BAD_RANGES="100000-100010,700000-701000" \
  LD_PRELOAD="$build/bin/libvelmora_badblocks.so" $WINE zorvik.exe
zorvik=$started_pid
wait_window

# ---- a file with unreadable ranges ---------------------------------------------------------
vd click "$title" SpeedButton1
expect_idle "the copy-files page"
vd type "$title" Edit1 'S:\data.bin'
vd type "$title" Edit2 'T:\data.bin'
vd tick "$title" CheckBox3 1
vd click "$title" SpeedButton13
settle >/dev/null
wait_job_end
summary=$(wait_box)
shoot summary
printf '%s\n' "$summary" | head -1 | grep -qF "$(lang SummaryHeading)" || fail "the summary's heading: $summary"
printf '%s\n' "$summary" | grep -qF "$(lang SummarySource)S:\\data.bin" || fail "the summary's source: $summary"
printf '%s\n' "$summary" | grep -qF "$(lang SummarySize)1048576" || fail "the summary's size: $summary"
vd press OK
expect "the offer" "$(answer_box Yes)" "$(lang AddDamagedMedium)"
expect_idle "the copy page after the offer"
python3 - "$S/data.bin" "$T/data.bin" <<'PY' || fail "the copy differs from the source outside the damaged blocks"
import sys
src = open(sys.argv[1], 'rb').read(); dst = open(sys.argv[2], 'rb').read()
assert len(dst) == len(src), (len(dst), len(src))
bad = {195, 1367, 1368, 1369}
for b in range(len(src) // 512):
    got = dst[b * 512:(b + 1) * 512]
    want = bytes(512) if b in bad else src[b * 512:(b + 1) * 512]
    assert got == want, f"block {b}"
PY
wait_size "drives.qrv after the offer" "$prog/drives.qrv" 768
serial=$(python3 -c "print(int('1A2B3C4D', 16))")
expect "the listed serial" "$(python3 -c "import sys; d=open(sys.argv[1],'rb').read(); print(d[1:1+d[0]].decode())" "$prog/drives.qrv")" "$serial"

# ---- Move: a source whose copy holds filler stays, and the end says so; a healthy one goes ---
vd click "$title" SpeedButton1
expect_idle "the copy-files page for the move"
vd type "$title" Edit1 'S:\data.bin'
vd type "$title" Edit2 'T:\moved.bin'
vd tick "$title" CheckBox1 1
vd click "$title" SpeedButton13
settle >/dev/null
# The job says which sources it kept before it ends; the offer of its medium (listed already)
# comes after.
box=$(wait_box)
shoot move-kept
vd press OK
expect "the end of the move says that it kept the source" "$box" "$(lang MoveKeptSources | sed 's/%1/1/; s/%2/0/')"
wait_job_end
expect "the offer after the move" "$(answer_box OK)" "$(lang AlreadyListed)"
[ -f "$S/data.bin" ] || fail "the move deleted a source whose copy holds filler"
expect_idle "the copy page after the move"
head -c 300000 /dev/urandom > "$S/healthy.bin"
cp "$S/healthy.bin" "$VELMORA_SCRATCH/healthy.bin"
vd type "$title" Edit1 'S:\healthy.bin'
vd type "$title" Edit2 'T:\healthy.bin'
vd click "$title" SpeedButton13
settle >/dev/null
wait_job_end
expect_idle "the end of a healthy move (no box)"
wait_for "the healthy move deletes its source" path_gone "$S/healthy.bin"
cmp "$VELMORA_SCRATCH/healthy.bin" "$T/healthy.bin" || fail "the healthy move's copy differs from its source"
vd tick "$title" CheckBox1 0

# ---- a copy stopped midway ----------------------------------------------------------------
vd click "$title" SpeedButton1
expect_idle "the copy-files page"
vd type "$title" Edit1 'S:\big.bin'
vd type "$title" Edit2 'T:\big.bin'
vd click "$title" SpeedButton13
expect_idle "the start of the large copy"
vd click "$title" SpeedButton14
expect_idle "the pause"
shoot during-copy
expect_value "the pause caption" "$(lang Continue)" caption "$title" SpeedButton14
vd click "$title" SpeedButton15
wait_job_end
wait_size "databaza.qrv after the stop" "$prog/databaza.qrv" 536
python3 - "$prog/databaza.qrv" <<'PY' || fail "the stored job"
import struct, sys
d = open(sys.argv[1], 'rb').read()
src = d[1:1 + d[0]].decode(); pos, size = struct.unpack_from('<II', d, 512)
assert src == 'S:\\big.bin', src
assert 0 < pos < size == 96 << 20, (pos, size)
PY
cmp -n "$(python3 -c "import struct; print(struct.unpack_from('<I', open('$prog/databaza.qrv','rb').read(), 512)[0])")" \
  "$S/big.bin" "$T/big.bin" || fail "the stopped copy's bytes before its position"
# Resumed from its record (the finish-copying page's continue runs the single-file start), the
# copy completes byte for byte and the record leaves the list.
vd click "$title" SpeedButton4
expect_idle "the finish-copying page"
vd click "$title" SpeedButton20
# Paused before the stop, the target is exactly as long as the stored position, not one block
# ahead of it as a stop in the middle of a block leaves it: the page asks before it goes on.
expect "the resume's question on the target's length" "$(answer_box Yes)" "$(lang AskTargetMismatch)"
expect "the resume asks about the existing target" "$(answer_box Yes)" "$(lang TargetExists)"
expect_idle "the resume's start"
wait_job_end
expect_idle "the resumed copy's end"
cmp "$S/big.bin" "$T/big.bin" || fail "the resumed copy differs from its source"
wait_size "databaza.qrv after the resume" "$prog/databaza.qrv" 0

# ---- a whole medium ---------------------------------------------------------------------------
mkdir -p "$W/Docs/Old" "$W/Secret" "$W/Sys"
printf 'root' > "$W/Root.TXT"; printf 'report' > "$W/Docs/Report.DOC"; printf 'old' > "$W/Docs/Old/Note.txt"
printf 'h' > "$W/hidden.txt"; printf 's' > "$W/system.txt"
printf 'x' > "$W/Secret/in.txt"; printf 'y' > "$W/Sys/in.txt"
for a in '+h W:\hidden.txt' '+s W:\system.txt' '+h W:\Secret' '+s W:\Sys'; do
  $WINE attrib $a >/dev/null 2>&1 || fail "attrib $a"
done
mkdir -p "$T/tree"
vd click "$title" SpeedButton3
expect_idle "the whole-medium page"
choose_drive W
vd type "$title" Edit2 'T:\tree\'
vd click "$title" SpeedButton13
settle >/dev/null
wait_job_end
expect_idle "the whole-medium copy's end"
( cd "$T/tree" && find . -type f | sort ) > "$VELMORA_SCRATCH/tree.txt"
expect "the copied tree" "$(tr '\n' ' ' < "$VELMORA_SCRATCH/tree.txt")" \
  "./docs/old/note.txt ./docs/report.doc ./hidden.txt ./root.txt ./system.txt "
expect "a copied file" "$(cat "$T/tree/docs/report.doc")" report
shoot whole-medium

vd click "$title" Image2 || fail "close icon not clickable"
wait_exit "$zorvik" "the close icon did not end the program"
echo "screenshots in $shots"
all_passed
