#!/usr/bin/env python3
"""Generates the asset table: the C++ rows of every sprite, shader and script
asset from the data file, with each script row bound to the function that a
ZB_SCRIPT(name ...) in the program's sources registers under its name.

The data file holds one row a line ("sprite", "shader" or "script", then the
index, the name and, for sprites, the frame count, origin, frame size and 4x
sheet grid); "#" starts a comment line. The sources file lists the candidate
C++ sources, one a line: "linked <path>" for a source of a library that the
table links, "unlinked <path>" for a source of any other library. A ZB_SCRIPT
in an unlinked source means the library gained its first binding after the
build was configured: the build stops and asks for a new configure.

Outputs: the C++ source (rewritten only when it changes) and a depfile that
names every scanned source, so a new or removed ZB_SCRIPT regenerates it.

Usage: gen_asset_table.py --table FILE --sources FILE --base DIR --output FILE --depfile FILE
"""

import argparse
import os
import re
import sys

from gen_common import write_if_changed

MACRO = "ZB_SCRIPT"
NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


class TableError(Exception):
    pass


def parse_table(path):
    sprites, shaders, scripts = [], [], []
    seen_index, seen_name = {}, {}
    last_index = 0
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            where = f"{path}:{number}"
            fields = line.split()
            kind = fields[0]
            expected = {"sprite": 10, "shader": 3, "script": 3}.get(kind)
            if expected is None:
                raise TableError(f"{where}: unknown row kind '{kind}'")
            if len(fields) != expected:
                raise TableError(f"{where}: a {kind} row has {expected} fields, this one {len(fields)}")
            try:
                index = int(fields[1])
                numbers = [int(x) for x in fields[3:]]
            except ValueError:
                raise TableError(f"{where}: indexes and sizes are whole numbers")
            name = fields[2]
            if not NAME.match(name):
                raise TableError(f"{where}: '{name}' is not a name of letters, digits and underscores")
            if index <= last_index:
                raise TableError(f"{where}: index {index} does not rise above {last_index}")
            if not 0 < index < 10000:
                raise TableError(f"{where}: index {index} is outside 1 to 9999")
            folded = name.lower()
            if folded in seen_name:
                raise TableError(f"{where}: name '{name}' repeats '{seen_name[folded]}' (case ignored)")
            last_index = index
            seen_index[index] = name
            seen_name[folded] = name
            if kind == "sprite":
                frames, ox, oy, w, h, cols, rows = numbers
                if frames < 1 or w < 1 or h < 1 or cols < 0 or rows < 0:
                    raise TableError(f"{where}: sprite sizes must be positive")
                sprites.append((index, name, frames, ox, oy, w, h, cols, rows))
            elif kind == "shader":
                shaders.append((index, name))
            else:
                scripts.append((index, name))
    return sprites, shaders, scripts


def code_tokens(text):
    """Identifiers and punctuation of C++ text, without comments, string and
    character literals."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i)
            delim = text[i + 2:k]
            end = text.find(")" + delim + '"', k)
            i = n if end < 0 else end + len(delim) + 2
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c.isalpha() or c == "_":
            j = i
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            out.append(text[i:j])
            i = j
        elif c.isdigit():
            j = i
            while j < n and (text[j].isalnum() or text[j] in "._'"):
                j += 1
            i = j
        elif c.isspace():
            i += 1
        else:
            out.append(c)
            i += 1
    return out


def bindings_of(path, shown):
    """Names bound by ZB_SCRIPT in one source, in order."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as error:
        raise TableError(f"{shown}: cannot be read as UTF-8 ({error})")
    if MACRO not in text:
        return []
    toks = code_tokens(text)
    names = []
    for k, tok in enumerate(toks):
        if tok != MACRO:
            continue
        if k >= 2 and toks[k - 1] == "define" and toks[k - 2] == "#":
            continue
        if k + 2 >= len(toks) or toks[k + 1] != "(" or not NAME.match(toks[k + 2]):
            raise TableError(f"{shown}: {MACRO} must name a script function: {MACRO}(name ...)")
        names.append(toks[k + 2])
    return names


def area_of(rel_path):
    return os.path.dirname(rel_path) or "."


def collect_bindings(base, sources_file, rows_by_name):
    bound = {}  # name -> (area, shown path)
    scanned = []
    with open(sources_file, encoding="utf-8") as f:
        entries = [line.rstrip("\n").split(" ", 1) for line in f if line.strip()]
    for state, path in sorted(entries, key=lambda e: e[1]):
        full = path if os.path.isabs(path) else os.path.join(base, path)
        shown = os.path.relpath(full, base).replace(os.sep, "/")
        if not os.path.isfile(full):
            continue
        scanned.append(full)
        for name in bindings_of(full, shown):
            if state != "linked":
                raise TableError(f"{shown}: {MACRO}({name}) is in a library the asset table does not link yet; "
                                 "configure the build again (cmake) so the table links it")
            if name not in rows_by_name:
                raise TableError(f"{shown}: {MACRO}({name}) names no script row of the asset table")
            if name in bound:
                raise TableError(f"{shown}: {MACRO}({name}) is bound a second time (first in {bound[name][1]})")
            bound[name] = (area_of(shown), shown)
    return bound, scanned


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def render(sprites, shaders, scripts, bound):
    areas = sorted({area for area, _ in bound.values()})
    area_number = {area: i for i, area in enumerate(areas)}
    lines = [
        "// The asset table's rows, generated by tools/gen_asset_table.py from",
        "// project/tables/asset_table.txt and the ZB_SCRIPT bindings of the sources;",
        "// not edited by hand, not committed.",
        '#include "project/tables/asset_table.h"',
        '#include "project/tables/table_assets.h"',
        '#include "runtime/core/script.h"',
        "",
        "#include <iterator>",
        "",
        'extern "C" {',
    ]
    lines += [f"extern const ::CppProject::ScriptCallable zb_script_callable_{name};" for name in sorted(bound)]
    lines += [
        "}",
        "",
        "namespace CppProject {",
        "",
        "namespace {",
        "",
        "const SpriteRow kSpriteRows[] = {",
    ]
    lines += [f"    {{{i}, {c_string(n)}, {fr}, {ox}, {oy}, {w}, {h}, {c}, {r}}},"
              for i, n, fr, ox, oy, w, h, c, r in sprites]
    lines += ["};", "", "const ShaderRow kShaderRows[] = {"]
    lines += [f"    {{{i}, {c_string(n)}}}," for i, n in shaders]
    lines += ["};", "", "// Areas (source folders) that bind scripts.", "const char* const kAreas[] = {"]
    lines += [f"    {c_string(a)}," for a in areas] or ['    "",']
    lines += ["};", "", "// index, name, bound callable (null: not built), area number (-1: none).",
              "const ScriptRow kScriptRows[] = {"]
    for index, name in scripts:
        if name in bound:
            lines.append(f"    {{{index}, {c_string(name)}, &zb_script_callable_{name}, "
                         f"{area_number[bound[name][0]]}}},")
        else:
            lines.append(f"    {{{index}, {c_string(name)}, nullptr, -1}},")
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "AssetTableRows AssetTableData() {",
        "    return AssetTableRows{kSpriteRows, int64_t(std::size(kSpriteRows)), kShaderRows,",
        "                          int64_t(std::size(kShaderRows)), kScriptRows, int64_t(std::size(kScriptRows)),",
        f"                          kAreas, {len(areas)}}};",
        "}",
        "",
        "}  // namespace CppProject",
        "",
    ]
    return "\n".join(lines)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("--base", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--depfile")
    args = parser.parse_args(argv)
    try:
        sprites, shaders, scripts = parse_table(args.table)
        rows_by_name = {name: index for index, name in scripts}
        bound, scanned = collect_bindings(os.path.abspath(args.base), args.sources, rows_by_name)
    except TableError as error:
        print(f"gen_asset_table: {error}", file=sys.stderr)
        return 1
    write_if_changed(args.output, render(sprites, shaders, scripts, bound))
    if args.depfile:
        deps = [args.table, args.sources] + scanned
        escaped = " ".join(d.replace(" ", "\\ ") for d in deps)
        write_if_changed(args.depfile, f"{args.output}: {escaped}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
