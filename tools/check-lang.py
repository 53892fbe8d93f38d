#!/usr/bin/env python3
"""Checks the language files of zorvik and norvane against docs/lang-catalogue.md.

    python3 tools/check-lang.py [LANGDIR]     check (default: data/lang); exit 1 on a fault
    python3 tools/check-lang.py --self-test   break copies of the files and expect each fault

What it checks, for every file:
  - the bytes decode in the language's code page (Windows-1250 for .svk and .cze, Windows-1252
    for the others) and every line ends with CR LF (no bare LF, no CR inside a line);
  - line counts: lang.* hold entries 0..296 (297 lines, never more than 300), manager.* (six
    languages, as the main program) exactly 20 lines;
  - every entry the catalogue lists is non-empty in every language, and its constraints hold
    ("exactly N characters", "trailing blank", "differs from ...", "not shorter than N",
    "one word, no blank");
  - the menu captions (of the page table) and the welcome title differ from each other (the
    pages are told apart by the title), and so do the items of each settings list;
  - the file-mask lists: entry 53 and entries 55 + 155 are well-formed dialog filters with the
    ".ima" mask first and the ".iso" mask second;
  - the generated files are what data/lang/generate.py makes of the sources now.
What it checks against the program's sources and the help:
  - every entry the code reads is in the catalogue (and so non-empty in every language above);
    an entry is read where the code names it: LangTexts[N], LangTexts.at(N), Lang(N) in the
    page table (its rows and captions), langItems({N, ...}), a name of the generated index
    (lang::Name, lang::manager::Name: one the catalogue's Name column does not give is a fault), a
    constant named ...Text, a constant used as LangTexts[NAME] or LangTexts[NAME + K];
  - the catalogue's Name column: every row named, UpperCamelCase, no name twice in a table;
  - the help beside the language files (LANGDIR/../help/N.hlp): every text a topic puts in
    quotation marks („...“, “...”, "...", «...») is a caption of that language's files (an
    entry, without a closing colon or "...", or a prefix entry followed by its value), and each
    topic names the captions of its page's buttons and states (HELP_CAPTIONS) that way;
  - the help against the pages as the code lays them out (shell/PageTable.cpp, which holds each
    page's rows, help topic and menu caption and the pool's captions): a page's topic names the browse icons its page shows and no other, and the
    captions of its page's option boxes; an option box is spoken of only in the list item that
    describes it; a text that speaks of the ? icon (an entry or a paragraph of the help) names
    the pages the icon opens no topic on.
Over-long captions (the catalogue's "fits N") are listed as notes, not faults.
"""
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lang_index  # noqa: E402  (the catalogue's tables and names, shared with the build)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE = os.path.join(ROOT, "docs", "lang-catalogue.md")
GENERATOR = os.path.join(ROOT, "data", "lang", "generate.py")
CODE_PAGES = {"svk": "cp1250", "cze": "cp1250", "eng": "cp1252",
              "spa": "cp1252", "ger": "cp1252", "fra": "cp1252"}
MAIN = ["svk", "cze", "eng", "spa", "ger", "fra"]
MANAGER = MAIN
MAIN_LINES = 298
MAIN_MAX_LINES = 300
MANAGER_LINES = 20
# A label's room (the catalogue's "room N pixels") is measured in the face Wine draws the window's
# Arial 8 point with (tools/wine-fonts.sh): Liberation Sans, 11 pixels to the em.
ROOM_FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"
ROOM_PIXELS = 11
# The welcome title, told apart from the page titles (the menu captions of the page table).
WELCOME_TITLE = 0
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
    "HelpMenu": [80, 43, 44, 209, 210, 201, 202, 52],
    "UserInterface": [33, 34, 190, 36, 38, 52],
    "FinishC": [69, 70, 71, 72, 73, 74, 75, 76],
    "Damaged": [89, 90, 91, 126, 128],
    "Format": [28],
    "Edit": [110, 111, 113, 136],
    "Image": [142, 143, 36, 37, 47, 38],
    "Nastavenia": [60, 61, 27],
    "Nastavenia2": [27],
    # The MP3 values are stored when another tab is chosen or the settings are saved: the topic
    # names the tabs and the button that do it.
    "Nastavenia3": [94, 27, 192, 191],
    "SecureDelete": [151],
}
# The word a language uses for a thing that has one word throughout ("says WORD" in the
# catalogue): a lowercase stem each text that says it holds.
SAYS = {
    "tick": {"svk": "začiark", "cze": "zaškrt", "eng": "tick", "spa": "marc", "ger": "kreuz", "fra": "coch"},
}
# What the help checks read from the program's code: the page table, with each page's rows, help
# topic and menu caption, and the captions of the pool's controls.
PAGE_TABLE = os.path.join("shell", "PageTable.cpp")
# A page the help icon opens no topic on still has its topic, reached from the contents.
TOPIC_WITHOUT_ICON = {"SpeedButton10": "SecureDelete"}
# The two browse icons as the help names them, by their pictures (open.bmp, a folder; save.bmp,
# a floppy disk): a pattern per language, matched in lower case.
ICON_WORDS = {
    "Image3": ("the folder icon", {"svk": r"ikon\w* priečink", "cze": r"ikon\w* složk", "eng": r"folder icon",
                                   "spa": r"icono de carpeta", "ger": r"ordnersymbol", "fra": r"icône de dossier"}),
    "Image4": ("the disk icon", {"svk": r"ikon\w* disket", "cze": r"ikon\w* disket", "eng": r"disk icon",
                                 "spa": r"icono del? dis(?:co|quete)", "ger": r"diskettensymbol",
                                 "fra": r"icône de disquette"}),
}
# The ? icon standing for itself in a text: alone, before a word in lower case (a question mark
# that ends a question stands after a word, or before a capital in French).
HELP_ICON_MARK = re.compile(r"(?:^|(?<=\s))\?\s+(\w)")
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
    return {section: {k: rule for k, (_, rule) in rows.items()}
            for section, rows in lang_index.read_tables(catalogue).items()}


def read_names(catalogue, errors):
    """{section: {name: entry}} of the catalogue's Name column; its faults go to `errors`."""
    try:
        return lang_index.read_names(catalogue)
    except lang_index.CatalogueError as e:
        errors.extend(str(e).split("\n"))
        return {"lang": {}, "manager": {}}


# An entry as the code writes it in the page table and the settings lists: by its name in the
# generated index (lang::Name), or as a bare number.
ENTRY = r"(?:lang::(\w+)|(\d+))"


def entry_of(name, number, names):
    """The entry of an ENTRY match: its number, the main program's entry of that name, or None
    for a name the catalogue does not give."""
    return int(number) if number else names["lang"].get(name)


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


_widths = {}


def text_widths(texts):
    """The widths in pixels of lines of text, measured in one run of ImageMagick; None for all
    when they cannot be measured."""
    def shown(text):
        text = text.replace("\\", "\\\\").replace("%", "%%")
        return "\\" + text if text.startswith("@") else text

    wanted = [t for t in dict.fromkeys(texts) if t not in _widths]
    if wanted:
        try:
            out = subprocess.run(["convert", "-font", ROOM_FONT, "-pointsize", str(ROOM_PIXELS)] +
                                 [f"label:{shown(t)}" for t in wanted] + ["-format", "%w\n", "info:"],
                                 capture_output=True, text=True, check=True)
            widths = [int(w) for w in out.stdout.split()]
        except (OSError, ValueError, subprocess.CalledProcessError):
            return None
        if len(widths) != len(wanted):
            return None
        _widths.update(zip(wanted, widths))
    return [_widths[t] for t in texts]


def text_width(text):
    """The width in pixels of one line of text, or None when it cannot be measured."""
    widths = text_widths([text])
    return widths[0] if widths else None


def text_height(text):
    """The height in pixels of one line of text, or None when it cannot be measured."""
    try:
        out = subprocess.run(["convert", "-font", ROOM_FONT, "-pointsize", str(ROOM_PIXELS), f"label:{text}",
                              "-format", "%h", "info:"], capture_output=True, text=True, check=True)
        return int(out.stdout.strip())
    except (OSError, ValueError, subprocess.CalledProcessError):
        return None


def wrapped_lines(text, width):
    """The lines a word-wrapping label of `width` pixels breaks the text into (at blanks, as
    the system's word break does), or None when the text cannot be measured. The words are
    measured once and laid out by their widths; each line is then measured whole, and a line
    that came out wider than the label gives its last word to the next line."""
    words = [w for w in text.split(" ") if w]
    measured = text_widths(words + ["x x", "xx"])
    if measured is None:
        return None
    space = measured[-2] - measured[-1]
    word_width = dict(zip(words, measured))
    lines, line, used = [], [], 0
    for word in words:
        extra = word_width[word] + (space if line else 0)
        if line and used + extra > width:
            lines.append(line)
            line, used = [], 0
            extra = word_width[word]
        line.append(word)
        used += extra
    lines.append(line)
    for _ in range(len(words)):
        whole = text_widths([" ".join(l) for l in lines])
        if whole is None:
            return None
        wide = next((i for i, w in enumerate(whole) if w > width and len(lines[i]) > 1), None)
        if wide is None:
            break
        moved = lines[wide].pop()
        if wide + 1 == len(lines):
            lines.append([])
        lines[wide + 1].insert(0, moved)
    return [" ".join(l) for l in lines]


_line_height = []


def check_wrap(text, width, height, where, errors):
    if not os.path.exists(ROOM_FONT):
        errors.append(f"{where}: its lines cannot be measured (ImageMagick and {ROOM_FONT} are needed)")
        return
    if not _line_height:
        _line_height.append(text_height("Ag"))
    lines, line_height = wrapped_lines(text, width), _line_height[0]
    if lines is None or line_height is None:
        errors.append(f"{where}: its lines cannot be measured (ImageMagick and {ROOM_FONT} are needed)")
    elif len(lines) * line_height > height:
        errors.append(f"{where} takes {len(lines)} lines of {line_height} pixels, its room is {width} x {height}: "
                      f"{text!r}")


def check_constraints(entries, table, name, errors, notes, lang=None):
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
        m = re.search(r"wraps in (\d+) x (\d+) pixels", rule)
        if m:
            check_wrap(text, int(m.group(1)), int(m.group(2)), where, errors)
        m = re.search(r"names entr(?:y|ies) ([\d ,to]+)", rule)
        if m:
            for other in parse_numbers(m.group(1)):
                named = entries.get(other, "").strip()
                if named and named.lower() not in text.lower():
                    errors.append(f"{where} does not name entry {other} by its text {named!r}: {text!r}")
        for word in re.findall(r"says (\w+)", rule):
            stem = SAYS.get(word, {}).get(lang)
            if lang and stem is None:
                errors.append(f"{where}: the check knows no word for \"{word}\" in {lang}")
            elif stem and stem not in text.lower():
                errors.append(f"{where} does not say \"{word}\" ({stem}...): {text!r}")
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


def menu_entries(code_root, names, errors):
    """The entries of the page titles: the welcome title and the captions of the pages' menu
    buttons, from the page table."""
    with open(os.path.join(code_root, PAGE_TABLE), encoding="utf-8") as f:
        captions = re.findall(r'\.menu = \{&F::\w+, "\w+", Lang\(' + ENTRY + r"\)", f.read())
    if not captions:
        errors.append(f"the menu captions cannot be read from {PAGE_TABLE}")
    entries = [entry_of(name, number, names) for name, number in captions]
    return [WELCOME_TITLE] + [k for k in entries if k is not None]


def check_menu(entries, name, menu, errors):
    seen = {}
    for k in menu:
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


def code_entries(root, names):
    """{kind: {entry: 'file:line'}}: the entries the code names, by the forms the code uses. A
    name of the generated index that the catalogue does not give is recorded as
    ("unnamed", kind, name)."""
    found = {"lang": {}, "manager": {}}
    by_name = re.compile(r"(?<![\w:])lang::(?:(manager)::)?(\w+)")
    literal = re.compile(r"LangTexts(?:\[|\.at\()\s*(\d+)\s*[\])]|\bLang\((\d+)\)")
    items = re.compile(r"langItems\(\{([\d,\s]+)\}\)")
    constant = re.compile(r"\b(\w+)\s*=\s*(\d+)\b")
    declared = re.compile(r"\bconst(?:expr)?\s+(?:int|std::size_t|unsigned)\s+([^;]*);")
    named = re.compile(r"LangTexts\[\s*((?:\w+::)*)(\w+)\s*(?:\+\s*(\d+)\s*)?\]")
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
            for m in by_name.finditer(code):
                section = m.group(1) or "lang"
                k = names[section].get(m.group(2), ("unnamed", section, m.group(2)))
                found[section].setdefault(k, f"{rel}:{i}")
            for m in items.finditer(code):
                for k in parse_numbers(m.group(1)):
                    found[kind].setdefault(k, f"{rel}:{i}")
        for i, line in enumerate(lines, 1):
            for m in named.finditer(line.split("//")[0]):
                qualifier, name, offset = m.group(1), m.group(2), int(m.group(3) or 0)
                section = {"lang::": "lang", "lang::manager::": "manager"}.get(qualifier)
                if section and name in names[section]:
                    found[section].setdefault(names[section][name] + offset, f"{rel}:{i}")
                elif name in consts:
                    found[kind].setdefault(consts[name][0] + offset, f"{rel}:{i}")
                elif offset:
                    # An offset from a constant of another file: resolved by check_code.
                    found[kind].setdefault(("offset", name, offset), f"{rel}:{i}")
    return found


def check_code(root, tables, names, errors):
    found = code_entries(root, names)
    # Offsets from constants declared in another file (LangTexts[FirstLine + 1]).
    declared = {}
    for kind, path in code_files(root):
        with open(path, encoding="utf-8") as f:
            for name, value in re.findall(r"constexpr\s+int\s+(\w+)\s*=\s*(\d+)", f.read()):
                declared.setdefault((kind, name), int(value))
    for kind, entries in found.items():
        for k, where in sorted(entries.items(), key=lambda kv: str(kv[0])):
            if isinstance(k, tuple) and k[0] == "unnamed":
                prefix = "lang::" if k[1] == "lang" else "lang::manager::"
                errors.append(f"{where}: the code reads {prefix}{k[2]}, which the catalogue names no entry of "
                              f"{k[1]}.*")
                continue
            if isinstance(k, tuple):
                _, name, offset = k
                if (kind, name) not in declared:
                    errors.append(f"{where}: reads LangTexts[{name} + {offset}], but {name} is not found")
                    continue
                k = declared[(kind, name)] + offset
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


def read_pages(code_root, names, errors):
    """What the help checks need of the pages, from the program's code: {topic: (controls its page
    shows, box caption entries shown)}, the caption entries of all option boxes, and the menu
    caption entries of the pages the help icon opens no topic on."""
    def source(rel):
        with open(os.path.join(code_root, rel), encoding="utf-8") as f:
            return f.read()

    table = source(PAGE_TABLE)
    shown = {}
    for m in re.finditer(r"const Row (\w+)\[\] = \{(.*?)\n\};", table, re.S):
        controls = set()
        for row in m.group(2).split("{.control = of<&TForm1::")[1:]:
            name = re.match(r"\w+", row).group(0)
            if ".shown = Hide" not in row:
                controls.add(name)
        shown[m.group(1)] = controls
    m = re.search(r"const Page PageTable\[\] = \{(.*?)\n\};", table, re.S)
    pages, topics, with_topics, caption_entry = [], {}, set(), {}
    for page in (m.group(1).split("{.menu = {&F::")[1:] if m else []):
        button = re.match(r"\w+", page).group(0)
        rows = re.search(r"\.rows = (\w+)", page)
        pages.append((button, rows.group(1) if rows else None))
        topic = re.search(r'\.topic = "(\w+)"', page)
        if topic:
            topics[button] = topic.group(1)
        if topic or ".tabTopics = " in page:
            with_topics.add(button)
        caption = re.match(r'\w+, "\w+", Lang\(' + ENTRY + r"\)", page)
        if caption and entry_of(*caption.groups(), names) is not None:
            caption_entry[button] = entry_of(*caption.groups(), names)
    m = re.search(r"const Caption PoolCaptions\[\] = \{(.*?)\n\};", table, re.S)
    for control, name, number in re.findall(r"of<&F::(\w+)>, Lang\(" + ENTRY + r"\)", m.group(1) if m else ""):
        if entry_of(name, number, names) is not None:
            caption_entry[control] = entry_of(name, number, names)
    boxes = {name: k for name, k in caption_entry.items() if name.lower().startswith("checkbox")}
    if not pages or not topics or not boxes:
        errors.append(f"the pages cannot be read from {PAGE_TABLE}")
        return {}, set(), []
    layout, without = {}, []
    for button, rows in pages:
        topic = topics.get(button) or TOPIC_WITHOUT_ICON.get(button)
        if button not in with_topics:
            if button not in caption_entry:
                errors.append(f"{PAGE_TABLE}: no caption entry for the menu button {button}")
            else:
                without.append(caption_entry[button])
        if topic and rows in shown:
            layout[topic] = (shown[rows], [boxes[c] for c in sorted(shown[rows]) if c in boxes])
    return layout, set(boxes.values()), without


def help_blocks(body):
    """The paragraphs and list items of a topic's body, in order, each as one text."""
    blocks, paragraph = [], []
    for line in body.split("\n") + [""]:
        if line.startswith("- ") or not line.strip():
            if paragraph:
                blocks.append(" ".join(paragraph))
                paragraph = []
            if line.startswith("- "):
                blocks.append(line)
        else:
            paragraph.append(line)
    return blocks


def speaks_of_help_icon(text):
    return any(m.group(1).islower() for m in HELP_ICON_MARK.finditer(text))


def check_pages_help(path, ext, topics, entries, layout, box_entries, without, errors):
    """The help of one language against the pages as the code lays them out."""
    box_captions = {entries.get(k, "").strip() for k in box_entries} - {""}
    for topic, body in topics.items():
        blocks = help_blocks(body)
        low = body.lower()
        if topic in layout:
            controls, boxes = layout[topic]
            for icon, (what, patterns) in ICON_WORDS.items():
                named = re.search(patterns[ext], low) is not None
                if named and icon not in controls:
                    errors.append(f"{path}: topic {topic} names {what} ({icon}), which its page does not show")
                elif icon in controls and not named:
                    errors.append(f"{path}: topic {topic} does not name {what} ({icon}) that its page shows")
            names = quoted(body)
            for k in boxes:
                caption = entries.get(k, "").strip()
                if caption and caption not in names:
                    errors.append(f"{path}: topic {topic} does not name its page's option box {k} by its caption "
                                  f"\"{caption}\" (in quotation marks)")
        # An option box is described in one place: the list item that begins with it (or with the
        # boxes it works like).
        for block in blocks:
            names = quoted(block)
            for caption in box_captions & set(names):
                if not block.startswith("- ") or names[0] not in box_captions:
                    errors.append(f"{path}: topic {topic} speaks of the option \"{caption}\" outside the list item "
                                  f"that describes it: {block[:60]!r}...")
        for block in blocks:
            if speaks_of_help_icon(block):
                check_names_pages_without_icon(f"{path}: topic {topic}", block, entries, without, errors)


def check_names_pages_without_icon(where, text, entries, without, errors):
    for k in without:
        caption = entries.get(k, "").strip()
        if caption and caption.lower() not in text.lower():
            errors.append(f"{where} speaks of the ? icon but does not name the page \"{caption}\", "
                          f"where the icon opens no topic: {text[:60]!r}...")


def quoted(text):
    return [m.group(1).strip() for q in QUOTES for m in q.finditer(text)]


def check_help(langdir, entries_of, names, errors, code_root=ROOT):
    layout, box_entries, without = read_pages(code_root, names, errors)
    for ext in MAIN:
        path = os.path.join(langdir, f"lang.{ext}")
        for k, text in entries_of.get(ext, {}).items():
            if speaks_of_help_icon(text):
                check_names_pages_without_icon(f"{path}: entry {k}", text, entries_of[ext], without, errors)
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
        check_pages_help(path, ext, topics, entries_of[ext], layout, box_entries, without, errors)


def check(langdir, compare_generated=True, catalogue=CATALOGUE, code_root=ROOT):
    errors, notes = [], []
    tables = read_catalogue(catalogue)
    names = read_names(catalogue, errors)
    menu = menu_entries(code_root, names, errors)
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
            check_constraints(entries, tables[kind], path, errors, notes, ext)
            if kind == "lang":
                check_filters(entries, path, errors)
                check_menu(entries, path, menu, errors)
                check_lists(entries, path, errors)
    check_code(code_root, tables, names, errors)
    check_help(langdir, entries_of, names, errors, code_root)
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
    def swap(old, new, code_page="cp1252"):
        return lambda d: d.replace(old.encode(code_page), new.encode(code_page))

    # The help beside the language files: a caption that is not the button's, a button not named.
    cases += [
        ("../help/5.hlp", swap("« Reprendre » reprend", "« Continuer » reprend"),
         'quotes "Continuer", which is no caption of lang.fra'),
        ("../help/5.hlp", swap("« Reprendre » reprend", "Continuer reprend"),
         'topic FinishC does not name entry 74 by its caption "Reprendre"'),
        ("../help/4.hlp", swap("„Disk in Datei“", "„Laufwerk in Datei“"), 'topic Image does not name entry 142'),
        ("../help/5.hlp", swap(" et appuyez sur « Choisir », ou tapez le chemin. Les pistes",
                               ", ou tapez le chemin. Les pistes"),
         'topic HelpMenu does not name entry 52'),
        # The help against the pages: an icon the page does not show, one it shows left out, the
        # ? icon's page without a topic, an option spoken of away from its item or not at all.
        ("../help/2.hlp", swap("press the disk icon beside the field", "press the folder icon beside the field"),
         "topic UserInterface names the folder icon (Image3), which its page does not show"),
        ("../help/1.hlp", swap("stiskněte ikonu diskety vedle pole", "napište cestu vedle pole", "cp1250"),
         "topic UserInterface does not name the disk icon (Image4)"),
        ("../help/0.hlp", swap(" (na stránke Bezpečne zmazať neurobí nič: stlačte „Pomocník“ a vyberte jej tému)", "",
                               "cp1250"),
         'topic Introduction speaks of the ? icon but does not name the page "Bezpečne zmazať"'),
        ("../help/4.hlp", swap("als ob ihr Ende nicht lesbar wäre.",
                               "als ob ihr Ende nicht lesbar wäre. Ist „Danach ausschalten“ angekreuzt, wird der "
                               "Computer auch ausgeschaltet, wenn Sie „Stopp“ drücken."),
         'topic EditMenu speaks of the option "Danach ausschalten" outside the list item'),
        ("../help/3.hlp", swap("- «Prioridad baja al copiar» y «Apagar al terminar»", "- «Apagar al terminar»"),
         "topic Image does not name its page's option box 34"),
        ("../help/2.hlp", swap(' ("General" or "Copying")', ""), "topic Nastavenia3 does not name entry 192"),
        # The entries' wording: the ? icon, one word for ticking, the save buttons told apart.
        ("lang.eng", set_line(2, b"Choose a function in the menu on the left. The ? icon at the top right explains the page."),
         'entry 2 speaks of the ? icon but does not name the page "Secure delete"'),
        ("lang.svk", set_line(43, "Kopírovať vybrané stopy".encode("cp1250")), 'entry 43 does not say "tick"'),
        ("lang.ger", set_line(209, b"Alle Titel markieren"), 'entry 209 does not say "tick"'),
        ("lang.fra", set_line(75, b"Enregistrer"), "entry 75 equals entry 27"),
        ("lang.fra", swap("appuyez sur Enreg. chemins.", "appuyez sur Enregistrer."), "entry 280 does not name entry 75"),
        ("lang.ger", set_line(2, " ".join(["Wählen Sie links im Menü eine Funktion."] * 7).encode("cp1252")),
         "its room is 206 x 90"),
    ]
    # The code against the catalogue: an entry the code reads that has no row.
    code_cases = [
        ("catalogue", lambda text: re.sub(r"(?m)^\| 225 \|.*\n", "", text),
         "reads lang::JobCannotGoOn, which the catalogue names no entry of lang.*"),
        # The Name column: a row without a name, a name given twice, one that is no C++ name.
        ("catalogue", lambda text: text.replace("| 225 | JobCannotGoOn |", "| 225 | |"),
         "lang.* entry 225 has no name"),
        ("catalogue", lambda text: text.replace("| 226 | SourceTooLarge |", "| 226 | JobCannotGoOn |"),
         "entries 225 and 226 are both named JobCannotGoOn"),
        ("catalogue", lambda text: text.replace("| 4 | StartItem |", "| 4 | start-item |"),
         "manager.* entry 4: the name 'start-item' is not UpperCamelCase"),
        ("engines/Sectors.cpp", lambda text: text.replace("LangTexts[lang::InfoFileSystem]", "LangTexts[299]"),
         "reads entry 299 of lang.*, which the catalogue does not list"),
        ("audio/Id3Form.cpp", lambda text: text.replace("app::LangTexts[lang::TagYear]",
                                                        "app::LangTexts[lang::TagYear + 70]"),
         "reads entry 277 of lang.*"),
        ("manager/ManagerMain.cpp", lambda text: text.replace("LangTexts[lang::manager::StartItem]", "LangTexts[7]"),
         "reads entry 7 of manager.*"),
        ("manager/ManagerMain.cpp", lambda text: text.replace("lang::manager::StartItem", "lang::manager::RunItem"),
         "reads lang::manager::RunItem, which the catalogue names no entry of manager.*"),
        # The help against the pages as the code lays them out.
        ("shell/PageTable.cpp", lambda text: text.replace(
            "    {.control = of<&TForm1::Image4>, .left = 400, .top = 169, .hint = Lang(lang::ChooseFolderHint)},\n", ""),
         "topic UserInterface names the disk icon (Image4), which its page does not show"),
        ("shell/PageTable.cpp", lambda text: text.replace('"SpeedButton7", Lang(lang::MenuSectors)',
                                                          '"SpeedButton7", Lang(lang::MenuFormat)'),
         "entries 9 and 9 read the same as page titles"),
        ("shell/PageTable.cpp", lambda text: text.replace('.topic = "Image",', ""),
         'speaks of the ? icon but does not name the page "Disk image"'),
        ("shell/PageTable.cpp", lambda text: text.replace("{of<&F::checkbox6>, Lang(lang::PowerOffOption), 20}",
                                                          "{of<&F::checkbox6>, Lang(lang::SummaryOption), 20}"),
         "topic Image does not name its page's option box 35"),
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
