#!/usr/bin/env python3
"""Checks the program's data besides the language files (those are tools/check-lang.py's).

    python3 tools/check-data.py [DATADIR]     check (default: data); exit 1 on a fault
    python3 tools/check-data.py --self-test   break copies of the files and expect each fault

- help\\N.hlp: decodes in the language's code page, CR LF; every topic has a title and a body;
  the first topic is the contents; every context string that the help icon jumps to is there,
  once; the file is what data/help/generate.py makes of its source.
- bits\\: for each scheme every picture exists as a 24-bit uncompressed Windows bitmap of the
  size its window needs; the logo zone of the main picture is drawn on; the colour file has
  two numbers by the settings reading rule; the text colour reads well (contrast ratio at least
  4.5) on the control colour, on the main picture's work area and menu column and on the two
  dialog pictures, and at least 3 on the disk-test dialog's fixed text brush; the files are what
  data/bits/generate.py makes (only checked when ImageMagick is installed).
- settings.ini: eleven values in their ranges, line 2 the language digit alone (the media
  manager compares the line as text); databaza.qrv and drives.qrv empty; web.url an Internet shortcut with a URL.
"""
import filecmp
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CODE_PAGES = ["cp1250", "cp1250", "cp1252", "cp1252", "cp1252", "cp1252"]
CONTEXTS = ["Introduction", "EditMenu", "HelpMenu", "UserInterface", "FinishC", "Damaged",
            "Format", "Edit", "Image", "Nastavenia3", "Nastavenia2", "Nastavenia"]
SCHEMES = ["classic", "nature", "banana"]
PICTURES = {"back": (500, 330), "smback": (200, 150), "id3back": (300, 220),
            "help": (16, 14), "minimize": (16, 14), "close": (16, 14),
            "open": (33, 33), "save": (33, 33)}
# The disk-test dialog draws its two status texts on a solid brush of its own per scheme.
DIALOG_BRUSH = {"classic": (0xDF, 0xF3, 0xFF), "nature": (0x21, 0xB2, 0x1E), "banana": (0xFF, 0xF8, 0xCF)}
SETTINGS_RANGES = [(0, 3), (0, 5), (0, 2), (0, 1), (0, 1), (0, 5), (0, 3), (0, 2), (0, 1), (0, 1), (0, 2)]
# Areas of the main picture that texts stand on: the work area and the menu column.
WORK_AREA = (150, 66, 490, 320)
MENU_COLUMN = (2, 56, 127, 318)
LOGO_ZONE = (6, 6, 179, 49)


def crlf_lines(data, path, errors):
    if b"\n" in data.replace(b"\r\n", b"") or b"\r" in data.replace(b"\r\n", b""):
        errors.append(f"{path}: line ends other than CR LF")
    if data and not data.endswith(b"\r\n"):
        errors.append(f"{path}: the last line does not end with CR LF")
    return data.split(b"\r\n")[:-1] if data.endswith(b"\r\n") else data.split(b"\r\n")


def check_help(datadir, errors, compare_generated):
    for n, code_page in enumerate(CODE_PAGES):
        path = os.path.join(datadir, "help", f"{n}.hlp")
        if not os.path.exists(path):
            errors.append(f"{path} is missing")
            continue
        with open(path, "rb") as f:
            raw = crlf_lines(f.read(), path, errors)
        try:
            lines = [line.decode(code_page) for line in raw]
        except UnicodeDecodeError as e:
            errors.append(f"{path}: byte {e.object[e.start]:#04x} is not a {code_page} character")
            continue
        topics, order, current = {}, [], None
        for i, line in enumerate(lines):
            if line.startswith(";"):
                continue
            if line.startswith("@topic "):
                name = line[7:].strip()
                if not re.fullmatch(r"[A-Za-z0-9_]+", name):
                    errors.append(f"{path}:{i + 1}: context string {name!r} is not letters, digits and _")
                if name.upper() in topics:
                    errors.append(f"{path}:{i + 1}: context string {name} given twice")
                current = name.upper()
                topics[current] = {"title": None, "body": []}
                order.append(name)
                if i + 1 >= len(lines) or not lines[i + 1].startswith("@title ") or not lines[i + 1][7:].strip():
                    errors.append(f"{path}:{i + 1}: topic {name} has no @title line after it")
            elif line.startswith("@title ") and current:
                topics[current]["title"] = line[7:].strip()
            elif current:
                topics[current]["body"].append(line)
        if not order or order[0].upper() in (c.upper() for c in CONTEXTS):
            errors.append(f"{path}: the first topic must be a contents topic, before the page topics")
        for c in CONTEXTS:
            t = topics.get(c.upper())
            if not t:
                errors.append(f"{path}: no topic {c}")
            elif len(" ".join(t["body"]).split()) < 25:
                errors.append(f"{path}: topic {c} has hardly any text")
    if not compare_generated:
        return
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, os.path.join(ROOT, "data", "help", "generate.py"), tmp], check=True)
        for fname in sorted(os.listdir(tmp)):
            ours = os.path.join(datadir, "help", fname)
            if os.path.exists(ours) and not filecmp.cmp(ours, os.path.join(tmp, fname), shallow=False):
                errors.append(f"{ours} is not what data/help/generate.py makes of its source: regenerate it")


class Bitmap:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"BM" or len(d) < 54:
            raise ValueError("not a Windows bitmap")
        self.offset, = struct.unpack_from("<I", d, 10)
        header, self.width, self.height, _, self.bpp, self.compression = struct.unpack_from("<IiiHHI", d, 14)
        if header < 40:
            raise ValueError("old OS/2 bitmap header")
        self.stride = (self.width * 3 + 3) & ~3

    def pixel(self, x, y):
        row = self.height - 1 - y if self.height > 0 else y
        i = self.offset + row * self.stride + x * 3
        b, g, r = self.data[i:i + 3]
        return r, g, b

    def pixels(self, box, step=3):
        x0, y0, x1, y1 = box
        return [self.pixel(x, y) for y in range(y0, y1 + 1, step) for x in range(x0, x1 + 1, step)]


def luminance(rgb):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def read_number(token):
    """The settings reading rule: a decimal token within signed 32 bits."""
    if not re.fullmatch(r"[+-]?\d+", token) or not -2 ** 31 <= int(token) < 2 ** 31:
        raise ValueError(f"{token!r} is not a number")
    return int(token)


def colour(value):
    return value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF


def check_bits(datadir, errors, compare_generated):
    bits = os.path.join(datadir, "bits")
    for scheme in SCHEMES:
        pics = {}
        for role, (w, h) in PICTURES.items():
            path = os.path.join(bits, f"{scheme}_{role}.bmp")
            if not os.path.exists(path):
                errors.append(f"{path} is missing")
                continue
            try:
                bmp = Bitmap(path)
            except ValueError as e:
                errors.append(f"{path}: {e}")
                continue
            if (bmp.bpp, bmp.compression) != (24, 0):
                errors.append(f"{path}: {bmp.bpp} bits per pixel, compression {bmp.compression}; needs 24-bit uncompressed")
                continue
            if (bmp.width, abs(bmp.height)) != (w, h):
                errors.append(f"{path}: {bmp.width} x {abs(bmp.height)}, needs {w} x {h}")
                continue
            pics[role] = bmp
        path = os.path.join(bits, f"{scheme}_colours.ini")
        if not os.path.exists(path):
            errors.append(f"{path} is missing")
            continue
        with open(path, "rb") as f:
            lines = crlf_lines(f.read(), path, errors)
        tokens = [ln.decode("ascii", "replace").strip() for ln in lines if ln.strip()]
        try:
            if len(tokens) != 2:
                raise ValueError(f"{len(tokens)} values, needs two lines")
            control, text = (colour(read_number(t)) for t in tokens)
        except ValueError as e:
            errors.append(f"{path}: {e}")
            continue
        grounds = [("the control colour", [control], 4.5), ("the text brush of the disk-test dialog", [DIALOG_BRUSH[scheme]], 3.0)]
        if "back" in pics:
            grounds += [("the work area", pics["back"].pixels(WORK_AREA), 4.5),
                        ("the menu column", pics["back"].pixels(MENU_COLUMN), 4.5)]
            if len(set(pics["back"].pixels(LOGO_ZONE, 1))) < 20:
                errors.append(f"{scheme}_back.bmp: the logo zone holds no logo")
        for role in ("smback", "id3back"):
            if role in pics:
                b = pics[role]
                grounds.append((f"the {role} picture", b.pixels((2, 2, b.width - 3, abs(b.height) - 3)), 4.5))
        for what, pixels, need in grounds:
            worst = min(contrast(text, p) for p in pixels)
            if worst < need:
                errors.append(f"{scheme}: text colour {text} has contrast {worst:.2f} on {what}, needs {need}")
    if compare_generated and shutil.which("convert"):
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run([sys.executable, os.path.join(ROOT, "data", "bits", "generate.py"), tmp], check=True)
            for fname in sorted(os.listdir(tmp)):
                ours = os.path.join(bits, fname)
                if os.path.exists(ours) and not filecmp.cmp(ours, os.path.join(tmp, fname), shallow=False):
                    errors.append(f"{ours} is not what data/bits/generate.py makes: regenerate it")


def check_files(datadir, errors):
    path = os.path.join(datadir, "settings.ini")
    with open(path, "rb") as f:
        lines = crlf_lines(f.read(), path, errors)
    if len(lines) != 11:
        errors.append(f"{path}: {len(lines)} lines, needs eleven")
    for i, (line, (lo, hi)) in enumerate(zip(lines, SETTINGS_RANGES)):
        if not re.fullmatch(rb"\d+", line) or not lo <= int(line) <= hi:
            errors.append(f"{path}: line {i + 1} is {line!r}, needs a number {lo} to {hi}")
    if len(lines) > 1 and lines[1] not in (b"0", b"1", b"2", b"3", b"4", b"5"):
        errors.append(f"{path}: line 2 must be the language digit alone")
    for name in ("databaza.qrv", "drives.qrv"):
        if os.path.getsize(os.path.join(datadir, name)) != 0:
            errors.append(f"{name} must be installed empty")
    with open(os.path.join(datadir, "web.url"), "rb") as f:
        lines = crlf_lines(f.read(), "web.url", errors)
    if not lines or lines[0] != b"[InternetShortcut]" or not any(re.fullmatch(rb"URL=https?://\S+", ln) for ln in lines):
        errors.append("web.url is not an Internet shortcut with a URL line")


def check(datadir, compare_generated=True):
    errors = []
    check_help(datadir, errors, compare_generated)
    check_bits(datadir, errors, compare_generated)
    check_files(datadir, errors)
    return errors


def self_test():
    src = os.path.join(ROOT, "data")

    def edit(rel, fn):
        def apply(tmp):
            p = os.path.join(tmp, rel)
            with open(p, "rb") as f:
                data = f.read()
            with open(p, "wb") as f:
                f.write(fn(data))
        return apply

    def bmp_bpp(data):
        return data[:28] + struct.pack("<H", 32) + data[30:]

    cases = [
        (edit("help/2.hlp", lambda d: d.replace(b"@topic FinishC", b"@topic FinishCopy")), "no topic FinishC"),
        (edit("help/0.hlp", lambda d: d + b"\x81\r\n"), "not a cp1250 character"),
        (edit("help/4.hlp", lambda d: d.replace(b"\r\n", b"\n")), "CR LF"),
        (edit("help/5.hlp", lambda d: d.replace(b"@topic Damaged\r\n@title", b"@topic Damaged\r\n\r\n@title")), "no @title"),
        (edit("bits/nature_back.bmp", bmp_bpp), "needs 24-bit"),
        (lambda tmp: os.remove(os.path.join(tmp, "bits", "banana_help.bmp")), "banana_help.bmp is missing"),
        (edit("bits/classic_colours.ini", lambda d: b"16777215\r\n16777215\r\n"), "contrast"),
        (edit("bits/banana_colours.ini", lambda d: b"12x\r\n0\r\n"), "is not a number"),
        (edit("settings.ini", lambda d: d[: d.rfind(b"0\r\n")]), "needs eleven"),
        (edit("settings.ini", lambda d: b"0\r\n7\r\n" + d[6:]), "line 2 is b'7'"),
        (edit("drives.qrv", lambda d: b"x"), "installed empty"),
    ]
    failed = 0
    for apply, expect in cases:
        with tempfile.TemporaryDirectory() as tmp:
            for sub in ("help", "bits"):
                os.makedirs(os.path.join(tmp, sub))
                for f in os.listdir(os.path.join(src, sub)):
                    p = os.path.join(src, sub, f)
                    if os.path.isfile(p) and not f.endswith(".py"):
                        shutil.copy(p, os.path.join(tmp, sub))
            for f in ("settings.ini", "databaza.qrv", "drives.qrv", "web.url"):
                shutil.copy(os.path.join(src, f), tmp)
            apply(tmp)
            errors = check(tmp, compare_generated=False)
            if not any(expect in e for e in errors):
                failed += 1
                print(f"self-test: breaking ({expect}) went unnoticed; faults: {errors}")
    errors = check(src, compare_generated=False)
    if errors:
        failed += 1
        print("self-test: the committed data itself has faults:", *errors, sep="\n  ")
    print(f"self-test: {failed} of {len(cases)} mutations unnoticed" if failed else f"self-test: all {len(cases)} mutations found")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    errors = check(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data"))
    for e in errors:
        print("FAULT:", e)
    print(f"check-data: {len(errors)} faults")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
