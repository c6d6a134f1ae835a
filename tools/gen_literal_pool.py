#!/usr/bin/env python3
"""Collects the string literals written as ZB_LIT("...") in C++ sources into
the literal pool: a C++ source that interns every distinct text once, in a
fixed order, at start-up.

Order: id 0 is the empty text; then the distinct texts in the order they are
first met, walking the files in sorted path order (paths relative to --base)
and each file from top to bottom. The output is rewritten only when its
content changes, so an unchanged pool is not recompiled.

Usage: gen_literal_pool.py --base DIR --output FILE DIR_OR_FILE...
"""

import argparse
import os
import sys

MACRO = "ZB_LIT"
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".h", ".hpp", ".inc")


class PoolError(Exception):
    pass


def decode_escapes(body, where):
    """The bytes of a narrow string literal's body (UTF-8 source)."""
    out = bytearray()
    raw = body.encode("utf-8")
    i = 0
    simple = {ord("n"): 10, ord("t"): 9, ord("r"): 13, ord("a"): 7, ord("b"): 8, ord("f"): 12,
              ord("v"): 11, ord("\\"): 92, ord("'"): 39, ord('"'): 34, ord("?"): 63}
    while i < len(raw):
        c = raw[i]
        if c != 92:
            out.append(c)
            i += 1
            continue
        i += 1
        if i >= len(raw):
            raise PoolError(f"{where}: string literal ends in a backslash")
        e = raw[i]
        if e in simple:
            out.append(simple[e])
            i += 1
        elif 48 <= e <= 55:  # octal, up to three digits
            j = i
            while j < len(raw) and j < i + 3 and 48 <= raw[j] <= 55:
                j += 1
            out.append(int(raw[i:j], 8) & 0xFF)
            i = j
        elif e == ord("x"):
            j = i + 1
            while j < len(raw) and chr(raw[j]) in "0123456789abcdefABCDEF":
                j += 1
            if j == i + 1:
                raise PoolError(f"{where}: \\x without hex digits")
            out.append(int(raw[i + 1:j], 16) & 0xFF)
            i = j
        elif e in (ord("u"), ord("U")):
            n = 4 if e == ord("u") else 8
            digits = raw[i + 1:i + 1 + n].decode("ascii", "replace")
            if len(digits) != n or any(ch not in "0123456789abcdefABCDEF" for ch in digits):
                raise PoolError(f"{where}: bad universal character name")
            out += chr(int(digits, 16)).encode("utf-8")
            i += 1 + n
        else:
            raise PoolError(f"{where}: unknown escape \\{chr(e)}")
    if 0 in out:
        raise PoolError(f"{where}: a literal of the pool may not hold a NUL character")
    try:
        out.decode("utf-8")
    except UnicodeDecodeError:
        raise PoolError(f"{where}: literal is not valid UTF-8")
    return bytes(out)


def tokens(text):
    """Yields (kind, value, line) for identifiers, string literals and
    punctuation, skipping comments, character literals and raw strings."""
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c.isspace():
            i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
        elif c.isalpha() or c == "_":
            j = i
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            word = text[i:j]
            if j < n and text[j] == '"' and word in ("R", "u8R", "uR", "UR", "LR"):
                # Raw string: R"delim( ... )delim"
                k = text.find("(", j)
                delim = text[j + 1:k]
                end = text.find(")" + delim + '"', k)
                end = n if end < 0 else end + len(delim) + 2
                line += text.count("\n", i, end)
                yield ("raw", text[i:end], line)
                i = end
            elif j < n and text[j] == '"' and word in ("u8", "u", "U", "L"):
                yield ("prefix", word, line)
                i = j
            else:
                yield ("ident", word, line)
                i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                if text[j] == "\\":
                    j += 1
                elif text[j] == "\n":
                    break
                j += 1
            if c == '"':
                yield ("string", text[i + 1:j], line)
            i = j + 1
        elif c.isdigit():
            j = i
            while j < n and (text[j].isalnum() or text[j] in "._'"):
                j += 1
            i = j
        else:
            yield ("punct", c, line)
            i += 1


def literals_of(path, shown):
    """The texts of every ZB_LIT use in one file, in order."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except UnicodeDecodeError:
        raise PoolError(f"{shown}: the source is not UTF-8")
    toks = list(tokens(text))
    found = []
    for k, (kind, value, line) in enumerate(toks):
        if kind != "ident" or value != MACRO:
            continue
        where = f"{shown}:{line}"
        # The macro's own definition.
        if k >= 2 and toks[k - 1][1] == "define" and toks[k - 2][1] == "#":
            continue
        if k + 1 >= len(toks) or toks[k + 1][1] != "(":
            raise PoolError(f"{where}: {MACRO} must be followed by a string literal in parentheses")
        pieces = []
        m = k + 2
        while m < len(toks) and toks[m][0] in ("string", "prefix", "raw"):
            if toks[m][0] != "string":
                raise PoolError(f"{where}: {MACRO} takes plain narrow string literals only")
            pieces.append(decode_escapes(toks[m][1], where))
            m += 1
        if not pieces or m >= len(toks) or toks[m][1] != ")":
            raise PoolError(f"{where}: {MACRO} takes string literals only")
        found.append(b"".join(pieces))
    return found


def source_files(base, roots):
    files = []
    for root in roots:
        full = root if os.path.isabs(root) else os.path.join(base, root)
        if os.path.isfile(full):
            files.append(full)
            continue
        if not os.path.isdir(full):
            continue
        for folder, _, names in os.walk(full):
            for name in names:
                if name.endswith(SOURCE_SUFFIXES):
                    files.append(os.path.join(folder, name))
    rel = sorted({os.path.relpath(f, base).replace(os.sep, "/"): f for f in files}.items())
    return rel


def collect(base, roots):
    pool = [b""]
    seen = {b""}
    for shown, path in source_files(base, roots):
        for text in literals_of(path, shown):
            if text not in seen:
                seen.add(text)
                pool.append(text)
    return pool


def c_literal(data):
    parts = []
    for b in data:
        if b == 34:
            parts.append('\\"')
        elif b == 92:
            parts.append("\\\\")
        elif b == 63:
            parts.append("\\?")
        elif 32 <= b < 127:
            parts.append(chr(b))
        else:
            parts.append("\\%03o" % b)
    return '"' + "".join(parts) + '"'


def render(pool):
    lines = [
        "// The literal pool, generated by tools/gen_literal_pool.py from every",
        "// ZB_LIT of the sources; not edited by hand, not committed.",
        '#include "runtime/log/log.h"',
        '#include "runtime/core/string_literal.h"',
        '#include "runtime/core/string_table.h"',
        "",
        "namespace CppProject {",
        "",
        "namespace {",
        "",
        "const char* const kLiteralTexts[] = {",
    ]
    lines += [f"    {c_literal(t)}," for t in pool]
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        f"int64_t LiteralPoolSize() {{ return {len(pool)}; }}",
        "",
        "void InternLiteralTable() {",
        "    // Each literal's id is its position: true only in a fresh main table.",
        "    StringType::Table* main = StringType::Table::Main();",
        "    if (!main || StringType::Table::Current() != main || main->NextId() != 0)",
        '        FatalErrorAt(QStringLiteral("The literal pool needs a fresh main string table"),',
        '                     "CppProject::InternLiteralTable", __LINE__);',
        "    for (const char* text : kLiteralTexts) StringType::InternLiteral(text);",
        "}",
        "",
        "}  // namespace CppProject",
        "",
    ]
    return "\n".join(lines)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--base", required=True, help="folder the paths are ordered relative to")
    parser.add_argument("--output", required=True, help="the C++ source to write")
    parser.add_argument("roots", nargs="+", help="folders (relative to --base) or files to scan")
    args = parser.parse_args(argv)
    try:
        pool = collect(os.path.abspath(args.base), args.roots)
    except PoolError as error:
        print(f"gen_literal_pool: {error}", file=sys.stderr)
        return 1
    content = render(pool)
    try:
        with open(args.output, encoding="utf-8") as f:
            if f.read() == content:
                return 0
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
