#!/usr/bin/env python3
# The object type generator: layout data errors are refused with a message
# naming the file and line, and a valid type becomes its class and layout.
import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
GENERATOR = os.path.join(ROOT, 'tools', 'gen_object_types.py')

MARKER = '''type obj_marker 48
create marker_event_create
0 save_id Variant
1 pos Variant 0.0
2 loaded Boolean true
3 label String "a \\"b\\""
4 id Id
alias position pos
'''


def run(files, dynamic=''):
    with tempfile.TemporaryDirectory() as d:
        types = os.path.join(d, 'types')
        os.mkdir(types)
        for name, text in files.items():
            with open(os.path.join(types, name), 'w') as f:
                f.write(text)
        dyn = os.path.join(d, 'dynamic.txt')
        with open(dyn, 'w') as f:
            f.write(dynamic)
        out = os.path.join(d, 'out')
        r = subprocess.run([sys.executable, GENERATOR, '--types', types, '--dynamic', dyn, '--out', out],
                           capture_output=True, text=True)
        generated = {}
        if r.returncode == 0:
            for name in os.listdir(out):
                with open(os.path.join(out, name)) as f:
                    generated[name] = f.read()
        return r.returncode, r.stderr, generated


class Generator(unittest.TestCase):
    def test_bad_layouts_are_refused(self):
        cases = [
            ('first statement', {'obj_a.txt': '0 x Real\n'}),
            ('order 0 is also used at line 2', {'obj_a.txt': 'type obj_a 21\n0 x Real\n0 y Real\n'}),
            ('member "x" is also declared', {'obj_a.txt': 'type obj_a 21\n0 x Real\n1 x Real\n'}),
            ('unknown kind "Float"', {'obj_a.txt': 'type obj_a 21\n0 x Float\n'}),
            ("a Real member can't start as that value", {'obj_a.txt': 'type obj_a 21\n0 x Real "1"\n'}),
            ('not a start value', {'obj_a.txt': 'type obj_a 21\n0 x Variant maybe\n'}),
            ('which obj_a does not declare', {'obj_a.txt': 'type obj_a 21\n0 x Real\nalias y z\n'}),
            ('must be named obj_b.txt', {'obj_a.txt': 'type obj_b 21\n'}),
            ('share the number 21', {'obj_a.txt': 'type obj_a 21\n', 'obj_b.txt': 'type obj_b 21\n'}),
        ]
        for message, files in cases:
            with self.subTest(message):
                code, err, _ = run(files)
                self.assertNotEqual(code, 0)
                self.assertIn(message, err)

    def test_layout_becomes_fields_entries_and_aliases(self):
        code, err, gen = run({'obj_marker.txt': MARKER}, dynamic='tree_level\n')
        self.assertEqual(code, 0, err)
        header = gen['object_types.h']
        self.assertIn('VarType pos{0.0};', header)
        self.assertIn('bool loaded{true};', header)
        self.assertIn('StringType label{StringType::FromCStr("a \\"b\\"")};', header)
        # Names are numbered over every type, alias and dynamic name, in order.
        ids = dict(re.findall(r'constexpr int64_t (\w+) = (\d+);', header.split('MemberNameCount')[0]))
        names = ['id', 'label', 'loaded', 'pos', 'position', 'save_id', 'setting_reduced_motion', 'tree_level']
        self.assertEqual([ids[n] for n in names], [str(i) for i in range(len(names))])
        cpp = gen['type_obj_marker.cpp']
        self.assertIn('layout.At(0) = IdMemberEntry();', cpp)
        self.assertIn('layout.At(4) = layout.At(3);  // position = pos', cpp)
        self.assertIn('ObjectEvents::RunCreate(*this);', cpp)
        # Without a layout file of its own the program state object still exists,
        # and hands itself to the runtime when made and takes itself back when gone.
        self.assertIn('type_app.cpp', gen)
        ctor, dtor = gen['type_app.cpp'].split('app::~app()')[:2]
        self.assertRegex(ctor, r'AppInstance = this;\n    RegisterVariableLayout\(\);\n    Attach\(\);')
        self.assertRegex(dtor, r'Detach\(\);\n    if \(AppInstance == this\) AppInstance = nullptr;')
        self.assertNotIn('Attach', cpp)


if __name__ == '__main__':
    unittest.main()
