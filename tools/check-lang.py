#!/usr/bin/env python3
"""Checks the language files of zorvik and norvane against docs/lang-catalogue.md.

    python3 tools/check-lang.py [LANGDIR]     check (default: data/lang); exit 1 on a fault
    python3 tools/check-lang.py --self-test   break copies of the files and expect each fault

What it checks, for every file:
  - the bytes decode in the language's code page (Windows-1250 for .svk and .cze, Windows-1252
    for the others) and every line ends with CR LF (no bare LF, no CR inside a line);
  - line counts: lang.* hold entries 0..291 (292 lines, never more than 300), manager.* exactly
    20 lines;
  - every entry the catalogue lists is non-empty in every language, and its constraints hold
    ("exactly N characters", "trailing blank", "differs from ...", "not shorter than N",
    "one word, no blank");
  - the menu captions and the welcome title differ from each other (the pages are told apart
    by the title), and so do the items of each settings list;
  - the file-mask lists: entry 53 and entries 55 + 155 are well-formed dialog filters with the
    ".ima" mask first and the ".iso" mask second;
  - the generated files are what data/lang/generate.py makes of the sources now.
What it checks against the program's sources and the help:
  - every entry the code reads is in the catalogue (and so non-empty in every language above);
    an entry is read where the code names it: LangTexts[N], LangTexts.at(N), Lang(N) in the
    page table, a caption row {ControlN, N, limit}, langItems({N, ...}), a constant of a text namespace (`namespace text`, `namespace Lang`), a constant
    named ...Text, a constant used as LangTexts[NAME] or LangTexts[NAME + K];
  - the help beside the language files (LANGDIR/../help/N.hlp): every text a topic puts in
    quotation marks („...“, “...”, "...", «...») is a caption of that language's files (an
    entry, without a closing colon or "...", or a prefix entry followed by its value), and each
    topic names the captions of its page's buttons and states (HELP_CAPTIONS) that way.
Over-long captions (the catalogue's "fits N") are listed as notes, not faults.
"""
import filecmp
import functools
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
MAIN_LINES = 292
MAIN_MAX_LINES = 300
MANAGER_LINES = 20
# A label's room (the catalogue's "room N pixels") is measured in the face Wine draws the window's
# Arial 8 point with (tools/wine-fonts.sh): Liberation Sans, 11 pixels to the em.
ROOM_FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"
ROOM_PIXELS = 11
MENU_ENTRIES = [0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 150]
# Items of one settings list: a list stores the index of the item equal to its text, so two
# equal items would store the wrong value.
LIST_ITEMS = [[17, 18, 19, 20], [24, 25, 26], [21, 22, 23, 198, 199, 200], [194, 195, 196]]
# Where the program's code is: the media manager reads manager.*, everything else lang.*.
CODE_DIRS = {"lang": ["app", "audio", "disk", "engines", "shell"], "manager": ["manager"]}
# Help file number -> language file.
HELP_LANGS = MAIN
# The captions each help topic names (in quotation marks), by entry: the page's buttons, tabs and
# check boxes as the user sees them, and the job states of the finish-copying page.
HELP_CAPTIONS = {
    "Introduction": [37, 47, 38],
    "EditMenu": [33, 34, 35, 190, 36, 37, 47, 38],
    "HelpMenu": [80, 43, 44, 209, 210, 201, 202],
    "UserInterface": [33, 34, 190, 36, 38],
    "FinishC": [69, 70, 71, 72, 73, 74, 75, 76],
    "Damaged": [89, 90, 91, 126, 128],
    "Format": [28],
    "Edit": [110, 111, 113, 136],
    "Image": [142, 143, 36, 37, 47, 38],
    "Nastavenia": [60, 61, 27],
    "Nastavenia2": [27],
    "Nastavenia3": [94, 27],
    "SecureDelete": [151],
}
# Captions the program writes itself in every language (the MP3 tab's check box).
FIXED_CAPTIONS = {"stereo"}
QUOTES = [re.compile(p) for p in (r"\u201e([^\u201c\u201d\n]+)\u201c", r"\u201c([^\u201d\n]+)\u201d",
                                  r'"([^"\n]+)"', r"\u00ab\s*([^\u00bb\n]+?)\s*\u00bb")]


def parse_numbers(text):
    """'69 to 71, 73' -> [69, 70, 71, 73]"""
    out = []
    for part in text.split(","):
        m = re.match(r"\s*(\d+)(?:\s+to\s+(\d+))?", part)
        if m:
            a = int(m.group(1))
            out += list(range(a, int(m.group(2) or a) + 1))
    return out


def read_catalogue(catalogue=CATALOGUE):
    """Returns {section: {entry: constraint text}} for the two tables."""
    tables, section = {"lang": {}, "manager": {}}, None
    with open(catalogue, encoding="utf-8") as f:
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


@functools.lru_cache(maxsize=None)
def text_width(text):
    """The width in pixels of one line of text, or None when it cannot be measured."""
    shown = text.replace("\\", "\\\\").replace("%", "%%")
    if shown.startswith("@"):
        shown = "\\" + shown
    try:
        out = subprocess.run(["convert", "-font", ROOM_FONT, "-pointsize", str(ROOM_PIXELS), f"label:{shown}",
                              "-format", "%w", "info:"], capture_output=True, text=True, check=True)
        return int(out.stdout.strip())
    except (OSError, ValueError, subprocess.CalledProcessError):
        return None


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
        m = re.search(r"room (\d+) pixels", rule)
        if m:
            width = text_width(text) if os.path.exists(ROOM_FONT) else None
            if width is None:
                errors.append(f"{where}: its width cannot be measured (ImageMagick and {ROOM_FONT} are needed)")
            elif width > int(m.group(1)):
                errors.append(f"{where} is {width} pixels wide, its room is {m.group(1)}: {text!r}")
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


def code_files(root):
    """(kind, path) of every C++ source and header of the two programs."""
    for kind, dirs in CODE_DIRS.items():
        for d in dirs:
            for base, _, files in os.walk(os.path.join(root, d)):
                for fname in sorted(files):
                    if fname.endswith((".h", ".cpp")):
                        yield kind, os.path.join(base, fname)


def code_entries(root):
    """{kind: {entry: 'file:line'}}: the entries the code names, by the forms the code uses."""
    found = {"lang": {}, "manager": {}}
    literal = re.compile(r"LangTexts(?:\[|\.at\()\s*(\d+)\s*[\])]|\bLang\((\d+)\)"
                         r"|\{\s*(?:SpeedButton|CheckBox|checkbox)\d+,\s*(\d+),\s*\d+\s*\}")
    items = re.compile(r"langItems\(\{([\d,\s]+)\}\)")
    constant = re.compile(r"\b(\w+)\s*=\s*(\d+)\b")
    declared = re.compile(r"\bconst(?:expr)?\s+(?:int|std::size_t|unsigned)\s+([^;]*);")
    named = re.compile(r"LangTexts\[\s*(?:\w+::)*(\w+)\s*(?:\+\s*(\d+)\s*)?\]")
    for kind, path in code_files(root):
        rel = os.path.relpath(path, root)
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        consts, in_text_ns = {}, False
        for i, line in enumerate(lines, 1):
            code = line.split("//")[0]
            if re.match(r"\s*namespace\s+(?:\w+::)*(?:text|Lang)\s*\{", code):
                in_text_ns = True
            elif in_text_ns and code.startswith("}"):
                in_text_ns = False
            for m in declared.finditer(code):
                for name, value in constant.findall(m.group(1)):
                    consts[name] = (int(value), i)
                    if in_text_ns or name.endswith("Text"):
                        found[kind].setdefault(int(value), f"{rel}:{i}")
            for m in literal.finditer(code):
                found[kind].setdefault(int(next(g for g in m.groups() if g)), f"{rel}:{i}")
            for m in items.finditer(code):
                for k in parse_numbers(m.group(1)):
                    found[kind].setdefault(k, f"{rel}:{i}")
        for i, line in enumerate(lines, 1):
            for m in named.finditer(line.split("//")[0]):
                if m.group(1) in consts:
                    k = consts[m.group(1)][0] + int(m.group(2) or 0)
                    found[kind].setdefault(k, f"{rel}:{i}")
                elif m.group(2):
                    # An offset from a constant of another file (a text header): resolved by check_code.
                    found[kind].setdefault(("offset", m.group(1), int(m.group(2))), f"{rel}:{i}")
    return found


def check_code(root, tables, errors):
    found = code_entries(root)
    # Offsets from constants declared in another file (Lang::WriteQuestion + 1).
    names = {}
    for kind, path in code_files(root):
        with open(path, encoding="utf-8") as f:
            for name, value in re.findall(r"constexpr\s+int\s+(\w+)\s*=\s*(\d+)", f.read()):
                names.setdefault((kind, name), int(value))
    for kind, entries in found.items():
        for k, where in sorted(entries.items(), key=lambda kv: str(kv[0])):
            if isinstance(k, tuple):
                _, name, offset = k
                if (kind, name) not in names:
                    errors.append(f"{where}: reads LangTexts[{name} + {offset}], but {name} is not found")
                    continue
                k = names[(kind, name)] + offset
            if k not in tables[kind]:
                errors.append(f"{where}: the code reads entry {k} of {kind}.*, which the catalogue does not list")


def caption_forms(texts):
    """The texts a help topic may quote as captions: each entry as it stands, without a closing
    colon or '...', and the prefix entries (those ending in a blank) that a value follows."""
    whole, prefixes = set(FIXED_CAPTIONS), []
    for text in texts:
        t = text.strip()
        if not t:
            continue
        whole.add(t)
        for end in (":", "...", "\u2026"):
            if t.endswith(end) and t[: -len(end)].strip():
                whole.add(t[: -len(end)].strip())
        if text.endswith(" ") and len(t) > 1:
            prefixes.append(text)
    return whole, prefixes


def read_help(path, code_page):
    """{context string: body text} of a help file; the help's own checks are tools/check-data.py's."""
    topics, name = {}, None
    with open(path, "rb") as f:
        text = f.read().decode(code_page, errors="replace")
    for line in text.split("\r\n"):
        m = re.match(r"@topic\s+(\w+)", line)
        if m:
            name = m.group(1)
            topics[name] = []
        elif name and not line.startswith(";") and not line.startswith("@title"):
            topics[name].append(line)
    return {k: "\n".join(v) for k, v in topics.items()}


def quoted(text):
    return [m.group(1).strip() for q in QUOTES for m in q.finditer(text)]


def check_help(langdir, entries_of, errors):
    helpdir = os.path.join(os.path.dirname(os.path.abspath(langdir)), "help")
    for n, ext in enumerate(HELP_LANGS):
        path = os.path.join(helpdir, f"{n}.hlp")
        if not os.path.exists(path) or ext not in entries_of:
            continue
        # The media manager's menu items are captions too, in the languages it has.
        whole, prefixes = caption_forms(list(entries_of[ext].values()) +
                                        list(entries_of.get("manager." + ext, {}).values()))
        topics = read_help(path, CODE_PAGES[ext])
        for topic, body in topics.items():
            names = quoted(body)
            for q in names:
                if q not in whole and not any(q.startswith(p) and len(q) > len(p) for p in prefixes):
                    errors.append(f"{path}: topic {topic} quotes \"{q}\", which is no caption of lang.{ext}")
            for k in HELP_CAPTIONS.get(topic, []):
                caption = entries_of[ext].get(k, "").strip()
                if caption and caption not in names:
                    errors.append(f"{path}: topic {topic} does not name entry {k} by its caption \"{caption}\" (in quotation marks)")


def check(langdir, compare_generated=True, catalogue=CATALOGUE, code_root=ROOT):
    errors, notes = [], []
    tables = read_catalogue(catalogue)
    entries_of = {}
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
            entries_of[ext if kind == "lang" else f"manager.{ext}"] = entries
            check_constraints(entries, tables[kind], path, errors, notes)
            if kind == "lang":
                check_filters(entries, path, errors)
                check_menu(entries, path, errors)
                check_lists(entries, path, errors)
    check_code(code_root, tables, errors)
    check_help(langdir, entries_of, errors)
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
        ("lang.ger", set_line(144, "Laufwerk in eine Abbilddatei kopieren".encode("cp1252")),
         "its room is 150"),
    ]
    # The help beside the language files: a caption that is not the button's, a button not named.
    cases += [
        ("../help/5.hlp", lambda d: d.replace("« Reprendre » reprend".encode("cp1252"),
                                              "« Continuer » reprend".encode("cp1252")),
         'quotes "Continuer", which is no caption of lang.fra'),
        ("../help/5.hlp", lambda d: d.replace("« Reprendre » reprend".encode("cp1252"),
                                              "Continuer reprend".encode("cp1252")),
         'topic FinishC does not name entry 74 by its caption "Reprendre"'),
        ("../help/4.hlp", lambda d: d.replace("„Disk in Datei“".encode("cp1252"),
                                              "„Laufwerk in Datei“".encode("cp1252")),
         'topic Image does not name entry 142'),
    ]
    # The code against the catalogue: an entry the code reads that has no row.
    code_cases = [
        ("catalogue", lambda text: re.sub(r"(?m)^\| 225 \|.*\n", "", text),
         "reads entry 225 of lang.*, which the catalogue does not list"),
        ("engines/LangIndex.h", lambda text: text.replace("inline constexpr int ShredTooLarge = 248;",
                                                         "inline constexpr int ShredTooLarge = 248;\n"
                                                         "inline constexpr int ShredNew = 296;"),
         "reads entry 296 of lang.*, which the catalogue does not list"),
        ("audio/Id3Form.cpp", lambda text: text.replace("app::LangTexts[kYear]", "app::LangTexts[kYear + 70]"),
         "reads entry 277 of lang.*"),
        ("manager/ManagerMain.cpp", lambda text: text.replace("LangTexts[4]", "LangTexts[7]"),
         "reads entry 7 of manager.*"),
    ]
    failed = 0

    def copy_data(tmp):
        langdir = os.path.join(tmp, "lang")
        for sub in ("lang", "help"):
            os.makedirs(os.path.join(tmp, sub))
            here = os.path.join(ROOT, "data", sub)
            for f in os.listdir(here):
                if os.path.isfile(os.path.join(here, f)):
                    shutil.copy(os.path.join(here, f), os.path.join(tmp, sub))
        return langdir

    for fname, fn, expect in cases:
        with tempfile.TemporaryDirectory() as tmp:
            langdir = copy_data(tmp)
            rewrite(os.path.normpath(os.path.join(langdir, fname)), fn)
            errors, _ = check(langdir, compare_generated=False)
            if not any(expect in e for e in errors):
                failed += 1
                print(f"self-test: breaking {fname} ({expect}) went unnoticed; faults: {errors}")
    for what, fn, expect in code_cases:
        with tempfile.TemporaryDirectory() as tmp:
            langdir = copy_data(tmp)
            catalogue, code_root = CATALOGUE, os.path.join(tmp, "code")
            for d in sum(CODE_DIRS.values(), []):
                shutil.copytree(os.path.join(ROOT, d), os.path.join(code_root, d))
            path = os.path.join(tmp, "catalogue.md") if what == "catalogue" else os.path.join(code_root, what)
            if what == "catalogue":
                shutil.copy(CATALOGUE, path)
                catalogue = path
            with open(path, encoding="utf-8") as f:
                changed = fn(f.read())
            with open(path, "w", encoding="utf-8") as f:
                f.write(changed)
            errors, _ = check(langdir, compare_generated=False, catalogue=catalogue, code_root=code_root)
            if not any(expect in e for e in errors):
                failed += 1
                print(f"self-test: breaking {what} ({expect}) went unnoticed; faults: {errors}")
    cases += code_cases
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
