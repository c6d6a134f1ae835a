#!/usr/bin/env python3
"""Tests of tools/check_layers.py on a tiny tree of three layers."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

LAYERS = """\
layer core    runtime/core
layer shell   runtime/app
layer scripts scripts
"""

# A tree that keeps the order: the shell includes the core, a script the
# shell, every file its own layer, and system or library headers count not.
CLEAN = {
    "runtime/core/value.h": '#pragma once\n#include <cstdint>\n',
    "runtime/core/value.cpp": '#include "runtime/core/value.h"\n#include "value.h"\n',
    "runtime/app/shell.h": '#pragma once\n#include "runtime/core/value.h"\n',
    "runtime/app/shell.cpp": '#include "runtime/app/shell.h"\n#include <QString>\n#include "gtest/gtest.h"\n',
    "scripts/ui/draw.cpp": '#include "runtime/app/shell.h"\n#include "runtime/core/value.h"\n',
}


class CheckLayers(unittest.TestCase):
    def run_tool(self, files, layers=LAYERS):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            layer_file = os.path.join(root, "layers.txt")
            with open(layer_file, "w") as f:
                f.write(layers)
            run = subprocess.run([sys.executable, TOOL, "--root", root, "--layers", layer_file,
                                  "runtime", "scripts"], capture_output=True, text=True)
            return run.returncode, run.stdout

    def test_clean_tree_passes(self):
        code, out = self.run_tool(CLEAN)
        self.assertEqual((code, out), (0, ""))

    def test_includes_against_the_order_fail(self):
        cases = [
            # (file added to the clean tree, its text, what the report names)
            ("runtime/core/bad.cpp", '// up\n#include "runtime/app/shell.h"\n',
             "runtime/core/bad.cpp:2: the core layer includes runtime/app/shell.h of the shell layer above it"),
            ("runtime/core/rel.cpp", '#include "../app/shell.h"\n',
             "runtime/core/rel.cpp:1: the core layer includes ../app/shell.h of the shell layer above it"),
            ("runtime/core/gen.cpp", '#include "generated/runtime/app/types.h"\n',
             "runtime/core/gen.cpp:1: the core layer includes generated/runtime/app/types.h"),
            ("runtime/app/script.cpp", '  #  include "scripts/ui/draw.h"\n',
             "runtime/app/script.cpp:1: the shell layer includes scripts/ui/draw.h of the scripts layer"),
        ]
        for path, text, report in cases:
            with self.subTest(path=path):
                code, out = self.run_tool({**CLEAN, path: text})
                self.assertEqual(code, 1)
                self.assertIn(report, out)
                self.assertEqual(len(out.splitlines()), 1, out)

    def test_new_script_folders_need_no_entry(self):
        code, out = self.run_tool({**CLEAN, "scripts/newarea/group/thing.cpp":
                                   '#include "runtime/app/shell.h"\n#include "scripts/ui/draw.h"\n'})
        self.assertEqual((code, out), (0, ""))

    def test_runtime_folder_without_a_layer_fails(self):
        code, out = self.run_tool({**CLEAN, "runtime/newlayer/thing.cpp": '#include "runtime/core/value.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn("runtime/newlayer/thing.cpp: its folder has no layer", out)

    def test_longest_folder_decides_the_layer(self):
        layers = "layer base runtime/core/base\n" + LAYERS
        # runtime/core/base is below runtime/core: the base may not include the core.
        code, out = self.run_tool({**CLEAN, "runtime/core/base/b.cpp": '#include "runtime/core/value.h"\n'}, layers)
        self.assertEqual(code, 1)
        self.assertIn("the base layer includes runtime/core/value.h of the core layer", out)

    def test_allowed_include_passes_and_a_stale_one_fails(self):
        bad = {**CLEAN, "runtime/core/bad.cpp": '#include "runtime/app/shell.h"\n'}
        allow = LAYERS + "allow runtime/core/bad.cpp runtime/app/shell.h\n"
        self.assertEqual(self.run_tool(bad, allow), (0, ""))
        code, out = self.run_tool(CLEAN, allow)
        self.assertEqual(code, 1)
        self.assertIn("allowed include no longer made: runtime/core/bad.cpp runtime/app/shell.h", out)

    def test_malformed_layer_file_is_an_error(self):
        code, _ = self.run_tool(CLEAN, "layer\n")
        self.assertEqual(code, 2)


if __name__ == "__main__":
    unittest.main()
