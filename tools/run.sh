#!/usr/bin/env bash
# Builds the Windows programs, assembles the program folder with a demo medium and starts zorvik
# under Wine: on $DISPLAY when there is one, else on a private Xvfb display, where it takes a
# screenshot, says where it is and closes the program again.
#
#   bash tools/run.sh            BUILD_DIR (default build/) and JOBS may be set
#
# The demo medium is drive M:, a folder with a few files (what the file functions see) whose raw
# device M:: is a 1.44 MB FAT image holding the same files (what the sector functions see),
# labelled VELMORADEMO with the serial 1A2B-3C4D.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/setup.sh"
build=${BUILD_DIR:-$here/build}
jobs=${JOBS:-$(nproc)}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target win64 -j "$jobs"
bin="$build/win64/bin"
prog="$build/program"
bash "$here/tools/assemble.sh" "$bin" "$prog"

export WINEPREFIX="$build/wine/run-prefix" WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -d "$WINEPREFIX/drive_c" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  bash "$here/tools/wine-fonts.sh" "$WINEPREFIX"
  wineserver -w
fi

# The demo medium. Wine gives M: the geometry of the file system that holds its folder; as root the
# folder is a tmpfs of the medium's own size, so that the disk test and the drive information see
# a floppy-sized drive. The disk test reads clusters 1 to the cluster count, one past the clusters
# that fill the size, so the tmpfs is one of its 4096-byte blocks short of the image and the last
# cluster read is the image's last.
demo="$build/demo-medium"
medium_bytes=1474560
if mountpoint -q "$demo/files" 2>/dev/null; then umount "$demo/files"; fi
rm -rf "$demo"; mkdir -p "$demo/files"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o "size=$((medium_bytes - 4096))" tmpfs "$demo/files" 2>/dev/null; then
  echo "run: drive M: is a tmpfs of the demo medium's size"
else
  echo "run: drive M: is a folder of the host file system, whose geometry it shows (see README.md)"
fi
mkdir -p "$demo/files/photos"
printf 'Velmora demo medium.\r\nCopy these files, or take an image of drive M:.\r\n' > "$demo/files/readme.txt"
printf 'Shopping list\r\n- bread\r\n- milk\r\n' > "$demo/files/notes.txt"
head -c 40000 /dev/urandom > "$demo/files/photos/holiday.jpg"
printf 'VELMORADEMO' > "$demo/files/.windows-label"
printf '1A2B3C4D' > "$demo/files/.windows-serial"
mkfs.fat -C "$demo/medium.img" $((medium_bytes / 1024)) -n VELMORADEMO -i 1A2B3C4D >/dev/null
mcopy -s -i "$demo/medium.img" "$demo/files/readme.txt" "$demo/files/notes.txt" "$demo/files/photos" ::
ln -sfn "$demo/files" "$WINEPREFIX/dosdevices/m:"
ln -sfn "$demo/medium.img" "$WINEPREFIX/dosdevices/m::"

# The demo medium's tmpfs goes when the program has ended.
unmount_demo() { if mountpoint -q "$demo/files"; then umount "$demo/files"; fi; }
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "run: starting zorvik from $prog on $DISPLAY"
  status=0
  (cd "$prog" && wine zorvik.exe) || status=$?
  wineserver -w 2>/dev/null || true
  unmount_demo
  exit "$status"
fi

n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
export DISPLAY=":$n"
echo "run: no display; starting zorvik from $prog on Xvfb $DISPLAY"
(cd "$prog" && wine zorvik.exe) &
zorvik=$!
shot="$build/run-screenshot.png"
if wine "$bin/vdriver.exe" -t 30 wait "Velmora 3.1"; then
  # Painted and idle: the window has handled everything it was sent.
  wine "$bin/vdriver.exe" -t 30 settle "Velmora 3.1" >/dev/null || true
  import -window root "$shot"
  echo "run: zorvik is up; its screenshot is $shot"
  wine "$bin/vdriver.exe" click "Velmora 3.1" Image2 || true
else
  echo "run: no window titled \"Velmora 3.1\" appeared" >&2
fi
wait "$zorvik" || true
wineserver -w 2>/dev/null || true
unmount_demo
