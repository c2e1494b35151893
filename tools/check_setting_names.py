#!/usr/bin/env python3
"""Fails when a setting of the catalogue is named by a string literal outside the catalogue.

Every general setting is read and written through its entry in
src/core/settings/setting_catalogue.h; a literal "NoHTML" anywhere else bypasses the entry's
type and default. The names are taken from the catalogue itself, so a new entry is covered
at once. Comments may name settings.

Usage: check_setting_names.py [--catalogue FILE] [SOURCE_FOLDER]
"""

import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CATALOGUE = ROOT / "src" / "core" / "settings" / "setting_catalogue.h"

# An entry: `inline constexpr FlagSetting kNoHTML{"NoHTML", ...}`, or a sub-key name:
# `inline constexpr char kAccounts[] = "Accounts";`.
ENTRY = re.compile(r'constexpr\s+\w+Setting\s+k\w+\s*\{\s*"([^"]+)"')
SUB_KEY = re.compile(r'constexpr\s+char\s+k\w+\[\]\s*=\s*"([^"]+)"')

# Catalogue names that are also everyday words of the interface or names of mail header fields
# ("Password" is a choice of sign-in method): a literal of one of these is a setting only on a
# line that reads or writes settings.
EVERYDAY_WORD_NAMES = {"Subject", "Date", "Password"}
SETTINGS_CALL = re.compile(
    r'\b(Setting|WriteSetting|GetINIString|WriteINIString|QueryValue|SetKeyValue)\s*\(')

LITERAL_OR_COMMENT = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/',
                                re.S)


def catalogue_names(catalogue):
    text = catalogue.read_text(encoding="utf-8")
    return set(ENTRY.findall(text)) | set(SUB_KEY.findall(text))


def literals(source):
    """(line number, literal text, line text) of each string literal outside comments."""
    lines = source.split("\n")
    for match in LITERAL_OR_COMMENT.finditer(source):
        token = match.group(0)
        if not token.startswith('"'):
            continue
        number = source.count("\n", 0, match.start()) + 1
        yield number, token[1:-1], lines[number - 1]


def offences(folder, catalogue):
    names = catalogue_names(catalogue)
    own = {catalogue.resolve(), catalogue.with_suffix(".cpp").resolve()}
    found = []
    for path in sorted(folder.rglob("*")):
        if path.suffix not in (".cpp", ".h") or path.resolve() in own:
            continue
        source = path.read_text(encoding="utf-8", errors="replace")
        for number, literal, line in literals(source):
            if literal not in names:
                continue
            if literal in EVERYDAY_WORD_NAMES and not SETTINGS_CALL.search(line):
                continue
            found.append(f'{path}:{number}: setting "{literal}" named outside the catalogue')
    return found, names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--catalogue", type=pathlib.Path, default=CATALOGUE)
    parser.add_argument("folder", nargs="?", type=pathlib.Path, default=ROOT / "src")
    args = parser.parse_args()
    found, names = offences(args.folder, args.catalogue)
    if not names:
        print(f"No setting names found in {args.catalogue}", file=sys.stderr)
        return 2
    for line in found:
        print(line)
    if found:
        print("Read and write these settings through their catalogue entry.")
        return 1
    print(f"Setting names: none of the {len(names)} catalogue names is written elsewhere")
    return 0


if __name__ == "__main__":
    sys.exit(main())
