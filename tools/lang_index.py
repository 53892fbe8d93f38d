#!/usr/bin/env python3
"""The names of the language entries, as docs/lang-catalogue.md gives them.

    python3 tools/lang_index.py HEADER           write the C++ index header (the build runs this)
    python3 tools/lang_index.py --number NAME    print the main program's entry of that name

The catalogue is the one place an entry's number is written: the build makes the header from it
(`lang::Name` for the main program's lang.*, `lang::manager::Name` for the media manager's
manager.*, whose entries start at 1), the end-to-end scripts look names up in it, and
tools/check-lang.py and tools/check-lang-numbers.py read it through read_tables().
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE = os.path.join(ROOT, "docs", "lang-catalogue.md")
SECTIONS = (("## Main program", "lang"), ("## Media manager", "manager"))
NAME = re.compile(r"[A-Z][A-Za-z0-9]*")


class CatalogueError(Exception):
    pass


def read_tables(catalogue=CATALOGUE):
    """{section: {entry: (name, constraint text)}} for the two tables ("lang", "manager")."""
    tables, section = {"lang": {}, "manager": {}}, None
    with open(catalogue, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                section = next((s for head, s in SECTIONS if line.startswith(head)), None)
            m = re.match(r"^\| (\d+) \|(.*)\|\s*$", line)
            if section and m:
                cells = re.split(r"(?<!\\)\|", m.group(2))
                tables[section][int(m.group(1))] = (cells[0].strip(), cells[-1].strip())
    return tables


def read_names(catalogue=CATALOGUE):
    """{section: {name: entry}}; raises CatalogueError on a row without a name, a name that is not
    UpperCamelCase or one given twice in a table."""
    names, faults = {}, []
    for section, rows in read_tables(catalogue).items():
        names[section] = {}
        for entry, (name, _) in sorted(rows.items()):
            if not name:
                faults.append(f"{section}.* entry {entry} has no name")
            elif not NAME.fullmatch(name):
                faults.append(f"{section}.* entry {entry}: the name {name!r} is not UpperCamelCase")
            elif name in names[section]:
                faults.append(f"{section}.* entries {names[section][name]} and {entry} are both named {name}")
            else:
                names[section][name] = entry
    if faults:
        raise CatalogueError("\n".join(f"{catalogue}: {f}" for f in faults))
    return names


def header(names):
    def constants(section):
        return [f"inline constexpr int {name} = {entry};" for name, entry in
                sorted(names[section].items(), key=lambda kv: kv[1])]

    return "\n".join([
        "// Made by tools/lang_index.py from docs/lang-catalogue.md; change the catalogue, not this file.",
        "#pragma once", "",
        "// The entries of the main program's language files (lang.*), from 0.",
        "namespace lang {", "", *constants("lang"), "",
        "// The entries of the media manager's language files (manager.*), from 1.",
        "namespace manager {", "", *constants("manager"), "",
        "} // namespace manager", "", "} // namespace lang", ""])


def main(argv):
    try:
        if len(argv) == 2 and argv[0] == "--number":
            entry = read_names()["lang"].get(argv[1])
            if entry is None:
                print(f"lang_index: the catalogue names no entry {argv[1]!r} of lang.*", file=sys.stderr)
                return 1
            print(entry)
            return 0
        if len(argv) != 1:
            print(__doc__, file=sys.stderr)
            return 2
        text = header(read_names())
    except CatalogueError as e:
        print(e, file=sys.stderr)
        return 1
    out = argv[0]
    # Written only when it changes, so that a catalogue edit of another column rebuilds nothing.
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
