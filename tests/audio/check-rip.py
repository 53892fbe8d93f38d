#!/usr/bin/env python3
"""Checks an MP3 file that zorvik ripped from the tests' simulated drive.

    check-rip.py FILE SECTORS TRACK TITLE ARTIST ALBUM YEAR COMMENT GENRE

The file decodes with Debian's mpg123 to the simulated track's length (SECTORS x 588 stereo
frames at 44100 Hz) within the encoder's delay and one MPEG frame; its first frame carries the
private, copyright and original bits; its last 128 bytes are the ID3v1.1 tag of the typed
values with the track number TRACK and genre byte GENRE.
"""
import os
import subprocess
import sys
import tempfile
import wave

path, sectors, track = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
title, artist, album, year, comment, genre = sys.argv[4:10]
genre = int(genre)
data = open(path, "rb").read()
faults = []

def field(text, width):
    raw = text.encode("cp1252")[:width]
    return raw + b"\0" * (width - len(raw))

want = b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + \
    field(comment, 29) + bytes([track, genre])
if data[-128:] != want:
    faults.append(f"tag is {data[-128:]!r}, wanted {want!r}")

# The first frame header: skip nothing, the ripper writes frames from byte 0.
if data[0] != 0xFF or data[1] & 0xE0 != 0xE0:
    faults.append(f"no frame header at the start: {data[:4].hex()}")
else:
    b3 = data[3]
    private = data[2] & 1
    copyright_bit = (b3 >> 3) & 1
    original = (b3 >> 2) & 1
    if (private, copyright_bit, original) != (1, 1, 1):
        faults.append(f"private/copyright/original bits {private}{copyright_bit}{original}, wanted 111")

with tempfile.NamedTemporaryFile(suffix=".wav") as out:
    subprocess.run(["mpg123", "-q", "-w", out.name, path], check=True, stderr=subprocess.DEVNULL)
    with wave.open(out.name) as w:
        frames, rate, channels = w.getnframes(), w.getframerate(), w.getnchannels()
expected = sectors * 588
# The encoder's delay and padding and the bytes short of one encoder chunk at the end.
slack = 576 + 2 * 1152
if rate != 44100 or channels != 2:
    faults.append(f"decoded {rate} Hz, {channels} channels")
if not (expected - 1152 <= frames <= expected + slack):
    faults.append(f"decoded {frames} frames, wanted {expected} (-1152..+{slack})")
print(f"{os.path.basename(path)}: {len(data)} bytes, {frames} frames decoded for {expected}")
for f in faults:
    print("FAIL:", f)
sys.exit(1 if faults else 0)
