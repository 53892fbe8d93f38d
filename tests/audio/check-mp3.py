#!/usr/bin/env python3
"""Checks the MP3 files that lame_encode_tests.exe wrote, against its expected.txt.

Each file is decoded with Debian's mpg123: the decoded tone must last 5 s within one MPEG
frame (a stream without its tag: plus the encoder's delay) and its strongest frequency must be
440 Hz; the first frame's header must carry the
channel mode, rate, bit rate and flag bits that the encoder settings asked for, and the
first frame must be an Info or Xing tag exactly when one was asked for.
"""
import math
import os
import subprocess
import sys
import tempfile
import wave

SECONDS = 5.0
TONE = 440
BITRATES = {  # kbit/s by index, MPEG-1 and MPEG-2/2.5 layer III
    1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
    2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
}
RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def frame_header(data, at):
    """The fields of the frame header at byte `at`, or None when there is none."""
    if at + 4 > len(data) or data[at] != 0xFF or (data[at + 1] & 0xE0) != 0xE0:
        return None
    b1, b2, b3 = data[at + 1], data[at + 2], data[at + 3]
    version = (b1 >> 3) & 3  # 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    if version == 1 or ((b1 >> 1) & 3) != 1 or (b2 >> 4) in (0, 15) or ((b2 >> 2) & 3) == 3:
        return None
    mpeg1 = version == 3
    bitrate = BITRATES[1 if mpeg1 else 2][b2 >> 4]
    rate = RATES[version][(b2 >> 2) & 3]
    padding = (b2 >> 1) & 1
    length = (144 if mpeg1 else 72) * bitrate * 1000 // rate + padding
    return {
        "rate": rate, "bitrate": bitrate, "length": length,
        "crc": 1 - (b1 & 1), "private": b2 & 1,
        "mode": b3 >> 6, "copyright": (b3 >> 3) & 1, "original": (b3 >> 2) & 1,
    }


def frames_of(data):
    """Every frame header in order, with the bytes of the first frame (the tag, when there is one)."""
    at = data.find(b"\xff")
    while at >= 0 and frame_header(data, at) is None:
        at = data.find(b"\xff", at + 1)
    headers = []
    first_bytes = b""
    while at >= 0:
        header = frame_header(data, at)
        if header is None:
            break
        if not headers:
            first_bytes = data[at:at + header["length"]]
        headers.append(header)
        at += header["length"]
    return headers, first_bytes


def dominant_frequency(samples, rate):
    """The strongest frequency from 100 Hz to 3000 Hz in steps of 10 Hz (Goertzel, 0.1 s)."""
    n = rate // 10
    block = samples[len(samples) // 2:len(samples) // 2 + n]
    best, best_power = 0, -1.0
    for f in range(100, 3001, 10):
        coeff = 2 * math.cos(2 * math.pi * f / rate)
        s1 = s2 = 0.0
        for x in block:
            s1, s2 = x + coeff * s1 - s2, s1
        power = s1 * s1 + s2 * s2 - coeff * s1 * s2
        if power > best_power:
            best, best_power = f, power
    return best


def decode(path):
    with tempfile.NamedTemporaryFile(suffix=".wav") as out:
        subprocess.run(["mpg123", "-q", "-w", out.name, path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with wave.open(out.name) as w:
            channels, rate, frames = w.getnchannels(), w.getframerate(), w.getnframes()
            raw = w.readframes(frames)
    count = len(raw) // 2
    values = [int.from_bytes(raw[2 * i:2 * i + 2], "little", signed=True)
              for i in range(0, count, channels)]
    return channels, rate, frames, values


def check(path, expect):
    faults = []
    data = open(path, "rb").read()
    headers, first_bytes = frames_of(data)
    if not headers:
        return ["no MPEG frame"]
    has = "Xing" if b"Xing" in first_bytes else "Info" if b"Info" in first_bytes else "none"
    if has != expect["tag"]:
        faults.append(f"tag {has}, expected {expect['tag']}")
    frames_audio = headers[1:] if has != "none" else headers
    if not frames_audio:
        return faults + ["no audio frame after the tag"]
    audio = frames_audio[0]
    for field in ("mode", "crc", "private", "copyright", "original"):
        wrong = {h[field] for h in frames_audio if h[field] != int(expect[field])}
        if wrong:
            faults.append(f"frame {field} {sorted(wrong)}, expected {expect[field]}")
    low, _, high = expect["bitrate"].partition("-")
    rates = sorted({h["bitrate"] for h in frames_audio})
    if rates[0] < int(low) or rates[-1] > int(high or low):
        faults.append(f"frame bit rates {rates}, expected {expect['bitrate']}")

    channels, rate, frames, samples = decode(path)
    if str(channels) != expect["channels"]:
        faults.append(f"{channels} channels decoded, expected {expect['channels']}")
    if expect["rate"] == "lower":
        if rate >= 44100:
            faults.append(f"rate {rate}, expected the encoder to resample below 44100")
    elif rate != int(expect["rate"]):
        faults.append(f"rate {rate}, expected {expect['rate']}")
    frame_samples = 1152 if rate >= 32000 else 576
    extra = frames - SECONDS * rate
    if has == "none":
        # Without the tag the decoder cannot know the encoder's delay and end padding, so it
        # plays them: at most three frames more than the tone, never less.
        if not 0 <= extra <= 3 * frame_samples:
            faults.append(f"{frames} samples decoded at {rate} Hz: {frames / rate:.4f} s, "
                          f"not 5 s plus at most three frames")
    elif abs(extra) > frame_samples:
        faults.append(f"{frames} samples decoded at {rate} Hz: {frames / rate:.4f} s, "
                      f"not 5 s within one frame")
    f = dominant_frequency(samples, rate)
    if f != TONE:
        faults.append(f"dominant frequency {f} Hz, expected {TONE} Hz")
    print(f"{os.path.basename(path)}: {channels} ch, {rate} Hz, {frames / rate:.4f} s, "
          f"{f} Hz, tag {has}, bit rates {rates[0]} to {rates[-1]} kbit/s")
    return faults


def main():
    folder = sys.argv[1]
    lines = open(os.path.join(folder, "expected.txt")).read().split("\n")
    failed = 0
    checked = 0
    for line in filter(None, lines):
        name, *pairs = line.split()
        expect = dict(p.split("=", 1) for p in pairs)
        faults = check(os.path.join(folder, name), expect)
        checked += 1
        for fault in faults:
            print(f"FAIL {name}: {fault}")
        failed += bool(faults)
    if checked == 0:
        print("FAIL: expected.txt names no file")
        return 1
    print(f"{checked - failed} of {checked} MP3 files as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
