#!/usr/bin/env python3
"""Tests of tools/language_texts.py: the ids the check finds in sources, and
how texts from several files merge."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "language_texts.py")

SOURCE = r'''
void Draw() {
    text_get(VarType("known"));
    // text_get(VarType("commented"));
    /* text_get("blockcommented"); */
    CallScriptNamed("text_get", {VarType(ZB_LIT("byname"))}, "caller");
    draw_switch(VarType("switchcaption"), value, VarType("notanid"), QStringLiteral("switchtip"));
    text_get(someVariable);
    other.text_get("member");
    tip_set(text_get(VarType("nested"), Str("arg, with comma")), 1, 2);
    text_get("quote \" inside");
    CallAppScript("text_get", {VarType::FromCStr("appscript")});
}
'''


class LanguageTexts(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        self.texts = os.path.join(root, "english")
        self.sources = os.path.join(root, "src")
        os.makedirs(self.texts)
        os.makedirs(self.sources)
        with open(os.path.join(self.sources, "draw.cpp"), "w") as f:
            f.write(SOURCE)
        self.calls = os.path.join(root, "calls.txt")
        with open(self.calls, "w") as f:
            f.write("# test calls\ntext_get 0\ndraw_switch 0 3\n")

    def tearDown(self):
        self.dir.cleanup()

    def write_texts(self, name, texts):
        with open(os.path.join(self.texts, name), "w", encoding="utf-8") as f:
            json.dump(texts, f)

    def run_tool(self, *args):
        return subprocess.run([sys.executable, TOOL] + list(args), capture_output=True, text=True)

    def check(self):
        return self.run_tool("check", "--texts", self.texts, "--calls", self.calls, "--root", self.dir.name,
                             "--sources", self.sources)

    def test_check_lists_every_used_id_without_text(self):
        self.write_texts("a.json", {"known": "Known", "unusedtext": "Never named"})
        r = self.check()
        self.assertEqual(r.returncode, 1)
        for missing in ("byname", "switchcaption", "switchtip", "nested", 'quote \\" inside', "appscript"):
            self.assertIn('"%s" has no English text' % missing.replace('\\"', '"'), r.stderr)
        for ignored in ("commented", "blockcommented", "notanid", "member", "known", "arg, with comma"):
            self.assertNotIn('"%s" has no' % ignored, r.stderr)
        self.assertIn("draw.cpp:6:", r.stderr)
        self.assertIn("unusedtext", r.stdout)
        self.assertNotIn("  known", r.stdout)

        self.write_texts("b.json", {"byname": "B", "switchcaption": "S", "switchtip": "T", "nested": "N",
                                    'quote " inside': "Q", "known": "Known", "appscript": "A"})
        r = self.check()
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_files_merge_and_conflicting_wordings_fail_the_check_only(self):
        self.write_texts("a.json", {"b": "B", "a": "A\nline"})
        self.write_texts("b.json", {"a": "Other", "c": "C"})
        out = os.path.join(self.dir.name, "bin", "Data", "english.zblanguage")
        r = self.run_tool("build", "--texts", self.texts, "--out", out)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("worded differently", r.stderr)
        with open(out, encoding="utf-8") as f:
            text = f.read()
        self.assertEqual(json.loads(text), {"a": "A\nline", "b": "B", "c": "C"})
        self.assertLess(text.index('"a"'), text.index('"b"'))
        self.assertEqual(self.check().returncode, 1)

        self.write_texts("c.json", ["not", "an", "object"])
        r = self.run_tool("build", "--texts", self.texts, "--out", out)
        self.assertEqual(r.returncode, 1)
        self.assertIn("c.json", r.stderr)


if __name__ == "__main__":
    unittest.main()
