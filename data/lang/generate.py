#!/usr/bin/env python3
"""Writes the language files of both programs from their UTF-8 sources.

    python3 data/lang/generate.py [OUTDIR]      (default: data/lang)

Sources: data/lang/src/lang.<ext>.txt and manager.<ext>.txt, one entry a line:
    <number> "<text>"
The text is everything between the first and the last double quote of the line, so blanks at
its end are kept (entry 68 of the main program is "State: " with its blank). Lines starting
with '#' and empty lines are skipped.

Output: the main program's lang.<ext> holds entries 0 to LAST_MAIN_ENTRY, one a line; the media
manager's manager.<ext> holds entries 1 to 20. An entry the source does not list becomes an
empty line, so the numbering holds. Lines end with CR LF; the text is encoded in the ANSI code
page of the language (Windows-1250 for Slovak and Czech, Windows-1252 for the others). A
character the code page lacks is an error, never a silent substitute.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CODE_PAGES = {"svk": "cp1250", "cze": "cp1250", "eng": "cp1252",
              "spa": "cp1252", "ger": "cp1252", "fra": "cp1252"}
MAIN_LANGS = ["svk", "cze", "eng", "spa", "ger", "fra"]
MANAGER_LANGS = MAIN_LANGS
LAST_MAIN_ENTRY = 297      # the highest entry the main program reads (225 to 297: entries added since)
MAX_MAIN_LINES = 300       # a 301st line is a read error in the main program
MANAGER_LINES = 20         # entries 1..20; a 21st line is a read error in the media manager

LINE = re.compile(r'^(\d+) "(.*)"$')


def read_source(path):
    entries = {}
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            m = LINE.match(line)
            if not m:
                raise SystemExit(f"{path}:{n}: expected <number> \"<text>\"")
            k = int(m.group(1))
            text = m.group(2)
            if k in entries:
                raise SystemExit(f"{path}:{n}: entry {k} given twice")
            if "\r" in text or "\n" in text:
                raise SystemExit(f"{path}:{n}: an entry is one line")
            entries[k] = text
    return entries


def encode(entries, first, last, code_page, path):
    out = bytearray()
    for k in range(first, last + 1):
        try:
            out += entries.get(k, "").encode(code_page)
        except UnicodeEncodeError as e:
            raise SystemExit(f"{path}: entry {k}: {e.object[e.start:e.end]!r} is not in {code_page}")
        out += b"\r\n"
    return bytes(out)


def build(outdir):
    os.makedirs(outdir, exist_ok=True)
    for kind, langs, first, last in (("lang", MAIN_LANGS, 0, LAST_MAIN_ENTRY),
                                     ("manager", MANAGER_LANGS, 1, MANAGER_LINES)):
        for ext in langs:
            src = os.path.join(HERE, "src", f"{kind}.{ext}.txt")
            entries = read_source(src)
            beyond = [k for k in entries if k < first or k > last]
            if beyond:
                raise SystemExit(f"{src}: entries {beyond} lie outside {first}..{last}")
            data = encode(entries, first, last, CODE_PAGES[ext], src)
            with open(os.path.join(outdir, f"{kind}.{ext}"), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else HERE)
