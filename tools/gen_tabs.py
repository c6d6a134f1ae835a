#!/usr/bin/env python3
"""Turns the interface construction data (scripts/app/startup/tabs.txt and
interface_state.txt) into a C++ header: one operation per statement, in
order, for the scripts that build the interface."""
import argparse
import os
import shlex
import sys

from gen_common import write_if_changed

KINDS = {"integer", "decimals", "ndecimals", "ninteger", "single", "multi", "custom"}


def fail(number, message):
    sys.exit(f"gen_tabs: line {number}: {message}")


def q(text):
    return "nullptr" if text is None else '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def op(kind, member, s1=None, s2=None, s3=None, n1=0, n2=0, f1=False, f2=False):
    return (f"    {{TabOpKind::{kind}, {q(member)}, {q(s1)}, {q(s2)}, {q(s3)}, {float(n1)!r}, {float(n2)!r}, "
            f"{'true' if f1 else 'false'}, {'true' if f2 else 'false'}}},")


def parse(path):
    ops = []
    owner = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            w = shlex.split(line)
            kind, args = w[0], w[1:]
            if kind == "tab":
                owner = "tab"
                member, panel, shown, window = args[:4]
                extra = dict(a.split("=", 1) for a in args[4:])
                setting = panel.startswith("setting:")
                ops.append(op("Tab", member, panel[8:] if setting else panel, extra.get("script"), None,
                              int(window), 0, shown == "true", setting))
                if extra.get("inset") == "false":
                    ops.append(op("NoInset", member))
            elif kind == "section":
                if owner is None:
                    fail(number, "a section before any tab")
                owner = "section"
                member, title, icon, script, expanded = args
                icons = icon.split("/")
                ops.append(op("Section", member, title, script, None, int(icons[0]),
                              int(icons[1]) if len(icons) > 1 else -1, expanded == "true", len(icons) > 1))
            elif kind == "textbox":
                member, box = args[0], args[1]
                if box not in KINDS:
                    fail(number, f"no text box kind {box}")
                rest = args[2:]
                single, length, chars = 0, 0, None
                if box == "custom":
                    single, length, chars = int(rest[0]), int(rest[1]), rest[2]
                    rest = rest[3:]
                suffix, text_setting, suffix_is_id = None, None, False
                for r in rest:
                    if r.startswith("text="):
                        text_setting = r[len("text=setting:"):]
                    elif r.startswith("text:"):
                        suffix, suffix_is_id = r[5:], True
                    else:
                        suffix = r
                ops.append(op("Textbox", member, box, suffix, chars if box == "custom" else text_setting,
                              single, length, suffix_is_id, box == "custom"))
            elif kind == "textboxes":
                member, box, count, shape = args[:4]
                ops.append(op("Textboxes", member, box, args[4] if len(args) > 4 else None, None, int(count), 0,
                              shape == "vector"))
            elif kind == "list":
                member, script, run = args[:3]
                columns = [a for a in args[3:] if ":" in a and not a.startswith("fill=")]
                fill = next((a[5:] for a in args[3:] if a.startswith("fill=")), None)
                ops.append(op("List", member, script, ";".join(columns), fill, 0, 0, run == "run"))
            elif kind == "scrollbar":
                ops.append(op("Scrollbar", args[0], None, None, None, 0, 0, len(args) > 1 and args[1] == "timeline"))
            elif kind == "preview":
                ops.append(op("Preview", args[0], None, None, None, 0, 0, len(args) > 1 and args[1] == "particles"))
            elif kind == "value":
                member, value = args
                if value == "now":
                    ops.append(op("ValueNow", member))
                elif value in ("true", "false"):
                    ops.append(op("ValueBool", member, None, None, None, 0, 0, value == "true"))
                elif raw.split(None, 2)[2].strip().startswith('"'):
                    ops.append(op("ValueText", member, value))
                elif "." in value:
                    ops.append(op("ValueReal", member, None, None, None, float(value)))
                else:
                    ops.append(op("ValueNumber", member, None, None, None, float(value)))
            elif kind == "script":
                owner = "app"
                ops.append(op("Script", None, args[0]))
            elif kind == "newlist":
                ops.append(op("NewList", args[0], None, None, None, int(args[1]) if len(args) > 1 else 0))
            elif kind == "call":
                ops.append(op("Call", None, args[0]))
            else:
                fail(number, f"unknown statement {kind}")
    return ops


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--name", default="Ops", help="the name of the table in the header")
    args = parser.parse_args()
    ops = parse(args.data)
    text = "\n".join([
        "// Generated by tools/gen_tabs.py from " + os.path.basename(args.data) + ". Do not edit.",
        "#pragma once\n",
        "#include \"scripts/app/startup/tab_op.h\"\n",
        "namespace CppProject::TabTable {\n",
        f"inline constexpr TabOp {args.name}[] = {{",
        *ops,
        "};\n",
        "}  // namespace CppProject::TabTable",
    ]) + "\n"
    write_if_changed(args.out, text)


if __name__ == "__main__":
    main()
