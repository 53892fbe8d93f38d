#!/usr/bin/env python3
"""Checks the language files of zorvik and norvane against docs/lang-catalogue.md.

    python3 tools/check-lang.py [LANGDIR]     check (default: data/lang); exit 1 on a fault
    python3 tools/check-lang.py --self-test   break copies of the files and expect each fault

What it checks, for every file:
  - the bytes decode in the language's code page (Windows-1250 for .svk and .cze, Windows-1252
    for the others) and every line ends with CR LF (no bare LF, no CR inside a line);
  - line counts: lang.* hold entries 0..287 (288 lines, never more than 300), manager.* exactly
    20 lines;
  - every entry the catalogue lists is non-empty in every language, and its constraints hold
    ("exactly N characters", "trailing blank", "differs from ...", "not shorter than N",
    "one word, no blank");
  - the menu captions and the welcome title differ from each other (the pages are told apart
    by the title), and so do the items of each settings list;
  - the file-mask lists: entry 53 and entries 55 + 155 are well-formed dialog filters with the
    ".ima" mask first and the ".iso" mask second;
  - the generated files are what data/lang/generate.py makes of the sources now.
Over-long captions (the catalogue's "fits N") are listed as notes, not faults.
"""
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE = os.path.join(ROOT, "docs", "lang-catalogue.md")
GENERATOR = os.path.join(ROOT, "data", "lang", "generate.py")
CODE_PAGES = {"svk": "cp1250", "cze": "cp1250", "eng": "cp1252",
              "spa": "cp1252", "ger": "cp1252", "fra": "cp1252"}
MAIN = ["svk", "cze", "eng", "spa", "ger", "fra"]
MANAGER = ["svk", "cze", "eng"]
MAIN_LINES = 288
MAIN_MAX_LINES = 300
MANAGER_LINES = 20
MENU_ENTRIES = [0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 150]
# Items of one settings list: a list stores the index of the item equal to its text, so two
# equal items would store the wrong value.
LIST_ITEMS = [[17, 18, 19, 20], [24, 25, 26], [21, 22, 23, 198, 199, 200], [194, 195, 196]]


def parse_numbers(text):
    """'69 to 71, 73' -> [69, 70, 71, 73]"""
    out = []
    for part in text.split(","):
        m = re.match(r"\s*(\d+)(?:\s+to\s+(\d+))?", part)
        if m:
            a = int(m.group(1))
            out += list(range(a, int(m.group(2) or a) + 1))
    return out


def read_catalogue():
    """Returns {section: {entry: constraint text}} for the two tables."""
    tables, section = {"lang": {}, "manager": {}}, None
    with open(CATALOGUE, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## Main program"):
                section = "lang"
            elif line.startswith("## Media manager"):
                section = "manager"
            elif line.startswith("## "):
                section = None
            m = re.match(r"^\| (\d+) \|(.*)\|\s*$", line)
            if section and m:
                cells = re.split(r"(?<!\\)\|", m.group(2))
                tables[section][int(m.group(1))] = cells[-1].strip()
    return tables


def split_lines(data, path, errors):
    if data and not data.endswith(b"\r\n"):
        errors.append(f"{path}: the last line does not end with CR LF")
    body = data[:-2] if data.endswith(b"\r\n") else data
    lines = body.split(b"\r\n") if data else []
    for i, line in enumerate(lines):
        if b"\n" in line or b"\r" in line:
            errors.append(f"{path}: line {i + 1} has a bare LF or CR")
    return lines


def decode(lines, code_page, path, errors):
    texts = []
    for i, line in enumerate(lines):
        try:
            texts.append(line.decode(code_page))
        except UnicodeDecodeError as e:
            errors.append(f"{path}: line {i + 1}: byte {line[e.start]:#04x} is not a {code_page} character")
            texts.append(line.decode(code_page, errors="replace"))
    return texts


def check_constraints(entries, table, name, errors, notes):
    for k, rule in table.items():
        text = entries.get(k, "")
        where = f"{name}: entry {k}"
        if not text:
            errors.append(f"{where} is empty but the program uses it")
            continue
        if any(ord(ch) < 32 for ch in text):
            errors.append(f"{where} holds a control character (code 26 would end the file): {text!r}")
        m = re.search(r"exactly (\d+) characters", rule)
        if m and len(text) != int(m.group(1)):
            errors.append(f"{where} has {len(text)} characters, needs exactly {m.group(1)}: {text!r}")
        if "trailing blank" in rule and not text.endswith(" "):
            errors.append(f"{where} must end with a blank (a value follows it): {text!r}")
        if "no blank" in rule and " " in text:
            errors.append(f"{where} must be one word: {text!r}")
        m = re.search(r"differs from ([\d ,to]+)", rule)
        if m:
            for other in parse_numbers(m.group(1)):
                if other in entries and entries[other] == text:
                    errors.append(f"{where} equals entry {other}: {text!r}")
        m = re.search(r"not shorter than (\d+)", rule)
        if m and len(text) < len(entries.get(int(m.group(1)), "")):
            errors.append(f"{where} is shorter than entry {m.group(1)}, which it is drawn over")
        m = re.search(r"fits (\d+)", rule)
        if m and len(text) > int(m.group(1)):
            notes.append(f"{where} ({len(text)} > {m.group(1)}) is shown in the small font: {text!r}")


def filter_fields(text):
    return text.split("|")


def check_filters(entries, name, errors):
    fields = filter_fields(entries.get(53, ""))
    if len(fields) < 2 or len(fields) % 2 or any(not f for f in fields):
        errors.append(f"{name}: entry 53 is not a filter list 'text|mask|text|mask...'")
    elif any(" " in mask or ";" in mask for mask in fields[1::2]):
        errors.append(f"{name}: entry 53: each mask is one pattern")
    joined = entries.get(55, "") + entries.get(155, "")
    fields = filter_fields(joined)
    if len(fields) != 4 or fields[1] != "*.ima" or fields[3] != "*.iso" or not fields[0] or not fields[2]:
        errors.append(f"{name}: entries 55 + 155 must form 'text|*.ima|text|*.iso', got {joined!r}")


def check_menu(entries, name, errors):
    seen = {}
    for k in MENU_ENTRIES:
        key = entries.get(k, "").upper()
        if key in seen:
            errors.append(f"{name}: entries {seen[key]} and {k} read the same as page titles")
        seen[key] = k


def check_lists(entries, name, errors):
    for items in LIST_ITEMS:
        texts = [entries.get(k, "") for k in items]
        for i, k in enumerate(items):
            if texts[i] in texts[:i]:
                errors.append(f"{name}: list items {items[texts.index(texts[i])]} and {k} are equal: {texts[i]!r}")


def check_generated(langdir, errors):
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, GENERATOR, tmp], check=True)
        for fname in sorted(os.listdir(tmp)):
            ours = os.path.join(langdir, fname)
            if not os.path.exists(ours) or not filecmp.cmp(ours, os.path.join(tmp, fname), shallow=False):
                errors.append(f"{ours} is not what data/lang/generate.py makes of its source: regenerate it")


def check(langdir, compare_generated=True):
    errors, notes = [], []
    tables = read_catalogue()
    for kind, langs, first, count in (("lang", MAIN, 0, MAIN_LINES), ("manager", MANAGER, 1, MANAGER_LINES)):
        for ext in langs:
            path = os.path.join(langdir, f"{kind}.{ext}")
            if not os.path.exists(path):
                errors.append(f"{path} is missing")
                continue
            with open(path, "rb") as f:
                lines = split_lines(f.read(), path, errors)
            texts = decode(lines, CODE_PAGES[ext], path, errors)
            limit = MAIN_MAX_LINES if kind == "lang" else MANAGER_LINES
            if len(texts) > limit:
                errors.append(f"{path}: {len(texts)} lines; the program fails on more than {limit}")
            elif len(texts) != count:
                errors.append(f"{path}: {len(texts)} lines, expected {count}")
            entries = {first + i: t for i, t in enumerate(texts)}
            check_constraints(entries, tables[kind], path, errors, notes)
            if kind == "lang":
                check_filters(entries, path, errors)
                check_menu(entries, path, errors)
                check_lists(entries, path, errors)
    if compare_generated:
        check_generated(langdir, errors)
    return errors, notes


def self_test():
    """Each mutation of a good copy must give at least one fault naming what it broke."""
    src = os.path.join(ROOT, "data", "lang")

    def rewrite(path, fn):
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(fn(data))

    def set_line(n, value):
        def fn(data):
            lines = data.split(b"\r\n")
            lines[n] = value
            return b"\r\n".join(lines)
        return fn

    cases = [
        ("lang.eng", lambda d: d + b"x\r\n" * 76, "fails on more than 300"),
        ("lang.eng", set_line(68, b"State:"), "needs exactly 7"),
        ("lang.ger", set_line(86, b"Bezeichnung: "), "needs exactly 14"),
        ("lang.fra", set_line(87, b"Num\xe9ro : "), "needs exactly 22"),
        ("lang.svk", set_line(3, b"Kop\x81rova\x9d"), "not a cp1250 character"),
        ("lang.cze", set_line(150, b""), "entry 150 is empty"),
        ("lang.spa", lambda d: d.replace(b"\r\n", b"\n", 1), "bare LF"),
        ("lang.eng", set_line(47, b"Pause"), "equals entry 37"),
        ("lang.eng", set_line(55, b"Disk images (*.ima)|*.ima"), "must form"),
        ("lang.eng", set_line(10, b"Copy a file"), "read the same as page titles"),
        ("lang.eng", set_line(41, b"Size:"), "must end with a blank"),
        ("lang.ger", set_line(12, b"Hil\x1afe"), "control character"),
        ("lang.fra", set_line(199, b"Espagnol"), "list items 198 and 199 are equal"),
        ("manager.eng", lambda d: d + b"extra\r\n", "fails on more than 20"),
        ("manager.svk", set_line(1, b""), "entry 2 is empty"),
    ]
    failed = 0
    for fname, fn, expect in cases:
        with tempfile.TemporaryDirectory() as tmp:
            for f in os.listdir(src):
                if os.path.isfile(os.path.join(src, f)):
                    shutil.copy(os.path.join(src, f), tmp)
            rewrite(os.path.join(tmp, fname), fn)
            errors, _ = check(tmp, compare_generated=False)
            if not any(expect in e for e in errors):
                failed += 1
                print(f"self-test: breaking {fname} ({expect}) went unnoticed; faults: {errors}")
    errors, _ = check(src, compare_generated=False)
    if errors:
        failed += 1
        print("self-test: the committed files themselves have faults:", *errors, sep="\n  ")
    print(f"self-test: {len(cases)} mutations, {failed} unnoticed" if failed else
          f"self-test: all {len(cases)} mutations found")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    langdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "lang")
    errors, notes = check(langdir)
    for n in notes:
        print("note:", n)
    for e in errors:
        print("FAULT:", e)
    print(f"check-lang: {len(errors)} faults, {len(notes)} notes")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
