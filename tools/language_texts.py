#!/usr/bin/env python3
"""The English interface texts: build the language file, check the text ids.

The English texts are data: project/language/english/ holds flat JSON
objects (text id -> text), one file per area of the program. Two commands:

  language_texts.py build --texts DIR --out FILE
      merges every *.json of DIR into one ".zblanguage" file (a JSON object
      of text ids and texts, keys sorted). A malformed file is an error; an
      id worded differently by two files is a warning here (the first file
      in name order wins) and an error of the check.

  language_texts.py check --texts DIR --calls FILE --sources DIR [DIR...]
      collects the text ids that the C++ sources pass to the text lookup
      (the string literals at the text-id arguments of the calls named in
      FILE) and fails when one of them has no English text. English texts
      whose id occurs nowhere in the sources as a string literal are listed
      as unused (a report, not a failure: ids can also be built at run time,
      such as "edu" + a control's tip id).
"""

import argparse
import json
import os
import re
import sys

from gen_common import write_if_changed


def load_texts(folder):
    """Every text of the folder's JSON files: ({id: (text, file)}, errors,
    conflicts), files read in name order."""
    texts = {}
    errors = []
    conflicts = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        path = os.path.join(folder, name)
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f, object_pairs_hook=_no_duplicates(path))
        except (ValueError, OSError) as e:
            errors.append("%s: %s" % (path, e))
            continue
        if not isinstance(data, dict):
            errors.append("%s: the file must hold one JSON object of text ids and texts" % path)
            continue
        for key, value in data.items():
            if not isinstance(value, str):
                errors.append("%s: the text of \"%s\" is not a string" % (path, key))
            elif "/" in key:
                errors.append("%s: \"%s\": text ids hold no \"/\" (the language file reads it as a group)" % (path, key))
            elif key in texts:
                # Several areas may word one shared id; the same wording is
                # fine, two wordings are a conflict the check fails on (the
                # build keeps the first file's, so the program still starts).
                if texts[key][0] != value:
                    conflicts.append("%s: \"%s\" is worded differently in %s" % (path, key, texts[key][1]))
            else:
                texts[key] = (value, name)
    return texts, errors, conflicts


def _no_duplicates(path):
    def hook(pairs):
        seen = {}
        for key, value in pairs:
            if key in seen:
                raise ValueError("\"%s\" appears twice" % key)
            seen[key] = value
        return seen
    return hook


def build(args):
    texts, errors, conflicts = load_texts(args.texts)
    for c in conflicts:
        print("warning: " + c, file=sys.stderr)
    if errors:
        for e in errors:
            print("error: " + e, file=sys.stderr)
        return 1
    document = {key: texts[key][0] for key in sorted(texts)}
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    text = json.dumps(document, ensure_ascii=False, indent="\t") + "\n"
    # Written only when it changed, so that the program is not relinked or
    # copied again for nothing.
    write_if_changed(args.out, text)
    return 0


# ---- Scanning the sources ------------------------------------------------

STRING = r'"(?:[^"\\\n]|\\.)*"'
# Wrappers that turn a literal into a text value without changing it.
WRAPPERS = ("VarType::FromCStr", "VarType", "Str", "ZB_LIT", "QStringLiteral", "QLatin1String", "QString",
            "StringType::FromCStr", "StringType::FromQString", "QString::fromUtf8")


def strip_comments(code):
    """The code with comments replaced by spaces (strings kept)."""
    out = []
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if c == '"':
            m = re.compile(STRING).match(code, i)
            j = m.end() if m else i + 1
            out.append(code[i:j])
            i = j
        elif c == "'":
            m = re.compile(r"'(?:[^'\\\n]|\\.)*'").match(code, i)
            j = m.end() if m else i + 1
            out.append(code[i:j])
            i = j
        elif code.startswith("//", i):
            j = code.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", code[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def split_arguments(code, start, close):
    """The top-level arguments from code[start] up to the matching close."""
    args, depth, i, begin = [], 0, start, start
    pairs = {"(": ")", "[": "]", "{": "}"}
    closing = set(pairs.values())
    while i < len(code):
        c = code[i]
        if c == '"':
            m = re.compile(STRING).match(code, i)
            i = m.end() if m else i + 1
            continue
        if c in pairs:
            depth += 1
        elif c in closing:
            if depth == 0:
                if c == close:
                    args.append(code[begin:i])
                return args
            depth -= 1
        elif c == "," and depth == 0:
            args.append(code[begin:i])
            begin = i + 1
        i += 1
    return args


def literal_of(argument):
    """The text of an argument that is one string literal (possibly wrapped)."""
    a = argument.strip()
    changed = True
    while changed:
        changed = False
        for w in WRAPPERS:
            if a.startswith(w + "(") and a.endswith(")"):
                a = a[len(w) + 1:-1].strip()
                changed = True
    if re.fullmatch(STRING, a):
        return bytes(a[1:-1], "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
    return None


def load_calls(path):
    """{function name: positions} of the calls whose arguments are text ids;
    positions is a set of 0-based indexes, or None for every argument."""
    calls = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            name, positions = line[0], line[1:]
            calls[name] = None if positions == ["*"] else {int(p) for p in positions}
    return calls


def source_files(folders):
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(root, name)


def used_ids(code, calls):
    """[(id, line)] of the literals at text-id arguments of the named calls,
    direct or through CallScriptNamed("name", {...}) and its kin."""
    found = []
    names = "|".join(re.escape(n) for n in sorted(calls, key=len, reverse=True))
    direct = re.compile(r"(?<![\w.>:])(%s)\s*\(" % names)
    by_name = re.compile(r"\b(?:CallScriptNamed(?:On)?|CallAppScript)\s*\(\s*\"(%s)\"\s*,\s*(?:[^,{]+,\s*)?\{" % names)
    for m in direct.finditer(code):
        args = split_arguments(code, m.end(), ")")
        found += _pick(code, m, args, calls[m.group(1)])
    for m in by_name.finditer(code):
        args = split_arguments(code, m.end(), "}")
        found += _pick(code, m, args, calls[m.group(1)])
    return found


def _pick(code, match, args, positions):
    line = code.count("\n", 0, match.start()) + 1
    out = []
    for k, a in enumerate(args):
        if positions is not None and k not in positions:
            continue
        text = literal_of(a)
        # "" is never an id: such a call passes "no text" on purpose.
        if text:
            out.append((text, line))
    return out


def check(args):
    texts, errors, conflicts = load_texts(args.texts)
    errors += conflicts
    calls = load_calls(args.calls)
    missing = []
    literals = set()
    for path in source_files(args.sources):
        with open(path, encoding="utf-8", errors="replace") as f:
            code = strip_comments(f.read())
        for m in re.finditer(STRING, code):
            literals.add(m.group(0)[1:-1])
        for text_id, line in used_ids(code, calls):
            if text_id not in texts:
                missing.append("%s:%d: text id \"%s\" has no English text" % (os.path.relpath(path, args.root), line, text_id))
    unused = sorted(k for k in texts if k not in literals)
    if unused and not args.quiet:
        print("English texts whose id no source names (%d; ids built at run time are among them):" % len(unused))
        for k in unused:
            print("  " + k)
    for e in errors:
        print("error: " + e, file=sys.stderr)
    for m in missing:
        print("error: " + m, file=sys.stderr)
    if missing:
        print("Add the missing texts to a file of %s." % os.path.relpath(args.texts, args.root), file=sys.stderr)
    return 1 if errors or missing else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    b = sub.add_parser("build")
    b.add_argument("--texts", required=True)
    b.add_argument("--out", required=True)
    c = sub.add_parser("check")
    c.add_argument("--texts", required=True)
    c.add_argument("--calls", required=True)
    c.add_argument("--root", default=".")
    c.add_argument("--quiet", action="store_true")
    c.add_argument("--sources", nargs="+", required=True)
    args = parser.parse_args()
    return build(args) if args.command == "build" else check(args)


if __name__ == "__main__":
    sys.exit(main())
