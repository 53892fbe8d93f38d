#!/usr/bin/env bash
# End to end under Wine and Xvfb: the disk test of drive L: (a 1 MiB tmpfs for its geometry, an
# image with one unreadable byte in cluster 5 as its raw device) offers to list the medium and adds
# one record, and a second test's close with drives.qrv removed shows the error once and closes
# the dialog; the sector page shows the boot sector of the FAT image of drive S: and writes an
# edited byte back into the image at its offset; a shredded file's bytes on the host are
# overwritten before it disappears. Screenshots go to $VELMORA_SHOT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/e2e/common.sh"
sed -i "2s/.*/2\r/" "$prog/settings.ini" # English texts
dialog="Velmora - drive"
byte_at() { xxd -s "$2" -l 1 -p "$1"; }

# The FAT image of S: is made here, so that Wine reads its file system from its boot sector.
mkfs.fat -n VELSECT -i 5EC70001 "$VELMORA_IMAGE_S" >/dev/null

run_program $WINE zorvik.exe
zorvik=$started_pid
wait_window

# ---- the disk test ----------------------------------------------------------------------------
vd click "$title" SpeedButton5
expect_idle "the damaged-media page"
vd click "$title" SpeedButton26
wait_window "$dialog"
item=$(vd items "$dialog" DriveComboBox1 | tr -d '\r' | item_of L) || fail "drive L: is not listed"
vd choose "$dialog" DriveComboBox1 "$item"
vd click "$dialog" SpeedButton1
expect_idle "the disk test's start" "$dialog"
expect_value "the disk test's end (its close button enabled)" 1 enabled "$dialog" SpeedButton2
expect_value "start caption after the test" "$(lang TestStart)" caption "$dialog" SpeedButton1
shoot disk-test-ended
vd click "$dialog" SpeedButton2
expect "offer to list the medium" "$(answer_box Yes | tr -d '\r')" "$(lang OfferToList)"
vd gone "$dialog" || fail "the dialog did not close"
expect_idle "the damaged-media page after the disk test"
wait_size "records in drives.qrv" "$prog/drives.qrv" 768
expect_value -f count_lines "damaged-media page lists it" 1 items "$title" CheckListBox1
shoot damaged-media-listed

# ---- the disk test's close with drives.qrv gone ------------------------------------------------
# A second test of L: (now listed) meets the unreadable cluster again; the list is removed before
# the close, whose error is shown once, and the dialog closes all the same.
vd click "$title" SpeedButton26
wait_window "$dialog"
item=$(vd items "$dialog" DriveComboBox1 | tr -d '\r' | item_of L) || fail "drive L: is not listed"
vd choose "$dialog" DriveComboBox1 "$item"
vd click "$dialog" SpeedButton1
expect "question on the listed medium" "$(answer_box Yes | tr -d '\r')" "$(lang ListedTestAnyway)"
expect_value "the second disk test's end (its close button enabled)" 1 enabled "$dialog" SpeedButton2
expect_value "start caption after the second test" "$(lang TestStart)" caption "$dialog" SpeedButton1
rm "$prog/drives.qrv"
vd click "$dialog" SpeedButton2
error=$(answer_box OK | tr -d '\r')
case "$error" in "I/O error 2 "*drives.qrv) ;; *) fail "the close's error box: got \"$error\"" ;; esac
vd gone "$dialog" || fail "the dialog stayed open after the error of its close"
expect_idle "the main window after the dialog closed on the error"
shoot disk-test-closed-without-list
[ ! -e "$prog/drives.qrv" ] || fail "drives.qrv was made again"

# ---- the sector page --------------------------------------------------------------------------
vd click "$title" SpeedButton7
# Drive C: of the prefix may not read: the page says so.
if [ "$(settle)" = box ]; then answer_box OK >/dev/null; expect_idle "the sector page after its message"; fi
item=$(vd items "$title" DriveComboBox1 | tr -d '\r' | item_of S) || fail "drive S: is not listed"
vd choose "$title" DriveComboBox1 "$item"
vd type "$title" SpinEdit1 0
expect_idle "showing sector 0 of S:"
expect_value "row 0 column 3 (the OEM name)" m cell "$title" StringGrid1 3 0
expect_value "row 0 column 10" t cell "$title" StringGrid1 10 0
expect_value "byte 510" U cell "$title" StringGrid1 14 31
expect "byte 511 of the image" "$(byte_at "$VELMORA_IMAGE_S" 511)" aa
shoot sector-zero
before=$(xxd -p -l 512 "$VELMORA_IMAGE_S" | tr -d '\n')
expect "byte 37 before" "$(byte_at "$VELMORA_IMAGE_S" 37)" 00
vd cell "$title" StringGrid1 5 2 >/dev/null
vd type "$title" StringGrid1 Q
vd key "$title" StringGrid1 RETURN
vd click "$title" SpeedButton31
expect "write-back question" "$(answer_box Yes | tr -d '\r' | head -1)" "$(lang WriteQuestion)"
expect_idle "the sector page after the write"
expect "byte 37 after the write" "$(byte_at "$VELMORA_IMAGE_S" 37)" 51
after=$(xxd -p -l 512 "$VELMORA_IMAGE_S" | tr -d '\n')
wanted="${before:0:74}51${before:76}"
expect "the rest of the sector unchanged" "$after" "$wanted"
shoot sector-written

# ---- secure deletion --------------------------------------------------------------------------
secret="$VELMORA_SCRATCH/secret.bin"
python3 -c "import sys; sys.stdout.buffer.write(bytes(range(256)) * 39 + bytes(16))" > "$secret"
cp "$secret" "$VELMORA_SCRATCH/secret.orig"
exec 3<"$secret" # the host keeps the file's bytes reachable after its deletion
vd click "$title" SpeedButton10
expect_idle "the shred page"
vd type "$title" Edit2 "$VELMORA_SCRATCH_WIN\\secret.bin"
vd click "$title" SpeedButton12
expect "shred message" "$(answer_box OK | tr -d '\r')" "$(lang FileDestroyed)"
expect_idle "the shred page after its message"
[ ! -e "$secret" ] || fail "the shredded file is still there"
cat <&3 > "$VELMORA_SCRATCH/secret.after"
exec 3<&-
expect "size of the overwritten bytes" "$(stat -c %s "$VELMORA_SCRATCH/secret.after")" 10000
cmp -s "$VELMORA_SCRATCH/secret.after" "$VELMORA_SCRATCH/secret.orig" && fail "the file's bytes were not overwritten"
[ "$(tr -d '\0' < "$VELMORA_SCRATCH/secret.after" | wc -c)" -gt 9000 ] || fail "the overwritten bytes are mostly zeros"
expect_value "Edit2 emptied" "" text "$title" Edit2

vd click "$title" Image2 || fail "close icon not clickable"
wait_exit "$zorvik" "the close icon did not end the program"
echo "screenshots in $shots"
all_passed
