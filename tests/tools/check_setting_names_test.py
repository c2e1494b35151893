#!/usr/bin/env python3
"""The setting-name check fails on a literal setting name planted outside the catalogue,
names its file and line, takes the names from the catalogue it is given, and lets comments and
mail header fields of the same name pass."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
CHECK = ROOT / "tools" / "check_setting_names.py"
CATALOGUE = ROOT / "src" / "core" / "settings" / "setting_catalogue.h"


class CheckSettingNamesTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def plant(self, name, text):
        path = self.folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
        return path

    def run_check(self, catalogue=CATALOGUE):
        return subprocess.run([sys.executable, str(CHECK), "--catalogue", str(catalogue),
                               str(self.folder)], capture_output=True, text=True)

    def test_a_planted_literal_fails_with_file_and_line(self):
        planted = self.plant("ui/planted.cpp",
                             '#include "x.h"\n\nbool Shown() { return Setting("NoHTML") == "1"; }\n')
        result = self.run_check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn(f'{planted}:3: setting "NoHTML"', result.stdout)

    def test_comments_and_other_texts_pass(self):
        self.plant("core/quiet.h", '// Reads "NoHTML" through its entry.\n'
                                   'const char* kCaption = "No HTML";\n'
                                   '/* "MsgColor" */ int x = 1;\n')
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_header_field_names_count_only_where_settings_are_read(self):
        self.plant("store/header.cpp", 'auto s = GetMailHeader(h, "Subject");\n')
        self.assertEqual(self.run_check().returncode, 0)
        self.plant("ui/share.cpp", 'int share = ValLong(Setting("Subject"));\n')
        result = self.run_check()
        self.assertEqual(result.returncode, 1)
        self.assertIn("share.cpp:1", result.stdout)

    def test_a_new_entry_is_covered_at_once(self):
        elsewhere = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, elsewhere)
        catalogue = elsewhere / "setting_catalogue.h"
        catalogue.write_text(CATALOGUE.read_text(encoding="utf-8") +
                             '\ninline constexpr FlagSetting kBrandNew{"BrandNew"};\n',
                             encoding="utf-8")
        self.plant("ui/new.cpp", 'WriteSetting("BrandNew", "1");\n')
        result = self.run_check(catalogue)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn('setting "BrandNew"', result.stdout)
        self.assertEqual(self.run_check().returncode, 0)


if __name__ == "__main__":
    unittest.main()
