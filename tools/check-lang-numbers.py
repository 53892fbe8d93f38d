#!/usr/bin/env python3
"""Fails on a language entry written as a bare number.

    python3 tools/check-lang-numbers.py [ROOT]   check the sources and scripts under ROOT (default:
                                                  this repo); exit 1 on a fault
    python3 tools/check-lang-numbers.py --self-test

An entry's number is written in docs/lang-catalogue.md and nowhere else: the code and the tests
read entries by the names of the index the build makes from it (LangTexts[lang::Start],
langText(lang::Start), Lang(lang::MenuHelp) in the page table), the end-to-end scripts by the same
names ($(lang Start), $(lang_of ger MenuCopyFile), $(filled AskWriteOntoMedium ...)). A number
in any of these places is a fault, so that renumbering the catalogue cannot leave a reader behind.
"""
import os
import re
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CODE_DIRS = ["app", "audio", "cdrip", "disk", "engines", "manager", "os", "shell", "tests", "vcl"]
SCRIPT_DIRS = ["tests", "tools"]
# The forms a language entry is read by, each with its number where a name belongs.
CODE_FORMS = [
    ("LangTexts[N]", re.compile(r"\bLangTexts\s*(?:\[|\.at\()\s*\d")),
    ("langText(N)", re.compile(r"\blangText\(\s*\d")),
    ("Lang(N)", re.compile(r"(?<![\w:])Lang\(\s*\d")),
    ("langItems({N, ...})", re.compile(r"\blangItems\(\{[^}]*(?<![\w:])\d")),
]
SCRIPT_FORMS = [
    ("lang N", re.compile(r"(?:^|[\s$(;|&])(?:lang|lang_of\s+\S+|filled)\s+\"?\d")),
]


def files(root, dirs, endings):
    for d in dirs:
        for base, subdirs, names in os.walk(os.path.join(root, d)):
            subdirs[:] = sorted(s for s in subdirs if not s.startswith("."))
            for name in sorted(names):
                if name.endswith(endings):
                    yield os.path.join(base, name)


def scan(root):
    faults = []
    for endings, dirs, forms in (((".h", ".cpp"), CODE_DIRS, CODE_FORMS), ((".sh",), SCRIPT_DIRS, SCRIPT_FORMS)):
        for path in files(root, dirs, endings):
            with open(path, encoding="utf-8", errors="replace") as f:
                for i, line in enumerate(f, 1):
                    for what, form in forms:
                        if form.search(line):
                            faults.append(f"{os.path.relpath(path, root)}:{i}: a language entry written as a "
                                          f"number ({what}); name it as docs/lang-catalogue.md does: "
                                          f"{line.strip()}")
    return faults


def self_test():
    """Each case adds one file to an empty tree, or changes one line of a copy of this repo's, and
    expects the faults it names; the reads by name must give none."""
    def first_read_by_name(text):
        return re.sub(r"LangTexts\[lang::\w+\]", "LangTexts[ 12 ]", text, count=1)

    cases = [
        ("engines/Job.cpp", "tell(LangTexts[ 12 ]);\n", ["engines/Job.cpp:1", "(LangTexts[N])"]),
        ("shell/Page.cpp", "caption(LangTexts.at(3));\n", ["(LangTexts[N])"]),
        ("tests/shell/PageTest.cpp", "EXPECT_EQ(caption, langText(12));\n", ["(langText(N))"]),
        ("shell/PageTable.cpp", "{of<&F::SpeedButton13>, Lang(36)},\n", ["(Lang(N))"]),
        ("shell/SettingsPage.cpp", "langItems({lang::SchemeClassic, 195})\n", ["(langItems({N, ...}))"]),
        ("tests/e2e/copy.sh", 'expect "the offer" "$(answer_box Yes)" "$(lang 85)"\n', ["copy.sh:1", "(lang N)"]),
        ("tests/e2e/settings.sh", 'expect_value "menu" "$(lang_of ger 3)" caption\n', ["(lang N)"]),
        ("tests/e2e/resume-sides.sh", 'q=$(filled 283 E: "$label")\n', ["(lang N)"]),
        ("tools/run.sh", "text=$(lang 12)\n", ["tools/run.sh:1"]),
        # Reads by name, and numbers that are no entry: no fault.
        ("engines/Named.cpp", "tell(LangTexts[lang::Start]);\nLangTexts[i] = line;\nLangTexts[LangTextCount - 1];\n"
                              "langText(lang::Pause) + \"12\";\nLang(lang::MenuHelp);\nlangItems({lang::SchemeClassic})\n"
                              "manager::LangTexts[manager::LangTextCount];\n", []),
        ("tests/e2e/named.sh", 'x=$(lang Start)\ny=$(lang_of ger MenuCopyFile)\nlanguage 12\nslang 3\n', []),
        # A read by name in this repo's own code turned back into a number.
        ("engines/CopyJobs.cpp", first_read_by_name, ["engines/CopyJobs.cpp:"]),
    ]
    failed = 0
    for rel, change, expected in cases:
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, rel)
            os.makedirs(os.path.dirname(path))
            if callable(change):
                with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
                    original = f.read()
                text = change(original)
                if text == original:
                    failed += 1
                    print(f"self-test: {rel}: the case changed nothing")
                    continue
            else:
                text = change
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            faults = scan(tmp)
            if expected and not all(any(e in fault for fault in faults) for e in expected):
                failed += 1
                print(f"self-test: {rel} ({', '.join(expected)}) went unnoticed; faults: {faults}")
            elif not expected and faults:
                failed += 1
                print(f"self-test: {rel}: reads by name were taken for numbers: {faults}")
    print(f"self-test: {len(cases)} cases, {failed} failed" if failed else f"self-test: all {len(cases)} cases hold")
    return 1 if failed else 0


def main(argv):
    if argv == ["--self-test"]:
        return self_test()
    faults = scan(argv[0] if argv else ROOT)
    for fault in faults:
        print("FAULT:", fault)
    print(f"check-lang-numbers: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
