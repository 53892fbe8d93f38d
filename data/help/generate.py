#!/usr/bin/env python3
"""Writes help\\0.hlp ... help\\5.hlp from their UTF-8 sources.

    python3 data/help/generate.py [OUTDIR]      (default: data/help)

Sources: data/help/src/<N>.txt in our help format (docs/help-format.md), N being the language
number (0 Slovak, 1 Czech, 2 English, 3 Spanish, 4 German, 5 French). The output has CR LF line
ends and is encoded in the language's ANSI code page (Windows-1250 for 0 and 1, Windows-1252 for
the others); a character the code page lacks is an error.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CODE_PAGES = ["cp1250", "cp1250", "cp1252", "cp1252", "cp1252", "cp1252"]


def build(outdir):
    os.makedirs(outdir, exist_ok=True)
    for n, code_page in enumerate(CODE_PAGES):
        src = os.path.join(HERE, "src", f"{n}.txt")
        with open(src, encoding="utf-8") as f:
            lines = [line.rstrip("\r\n").rstrip() for line in f]
        while lines and not lines[-1]:
            lines.pop()
        try:
            data = "".join(line + "\r\n" for line in lines).encode(code_page)
        except UnicodeEncodeError as e:
            raise SystemExit(f"{src}: {e.object[e.start:e.end]!r} is not in {code_page}")
        with open(os.path.join(outdir, f"{n}.hlp"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else HERE)
