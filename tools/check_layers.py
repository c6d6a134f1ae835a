#!/usr/bin/env python3
"""Checks that the sources include only headers of their own layer or of the
layers below it.

The layers are read from a layer file (tools/layers.txt by default), lowest
first. Each "layer" line names a layer and the folders it holds; a source
belongs to the layer of the longest folder that contains it. Generated
headers ("generated/<path>") count as the folder they are generated for.

  layer <name> <folder> [<folder> ...]
  allow <source file> <included header>   # a known upward include

A source folder under a checked root that no layer holds is an error, so a
new runtime folder must be given its place; a folder under a root that a
layer holds whole (such as scripts/) needs nothing. An "allow" line that no
longer matches an include is an error too, so the list only shrinks.

Exit status: 0 when every include goes down or sideways, 1 otherwise.
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class LayerFileError(Exception):
    pass


def read_layers(path):
    layers = []  # (name, [folders])
    allowed = set()
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            if line[0] == "layer" and len(line) >= 3:
                layers.append((line[1], [p.strip("/") for p in line[2:]]))
            elif line[0] == "allow" and len(line) == 3:
                allowed.add((line[1], line[2]))
            else:
                raise LayerFileError(f"{path}:{number}: expected 'layer <name> <folder>...' "
                                     f"or 'allow <file> <header>'")
    if not layers:
        raise LayerFileError(f"{path}: no layers")
    return layers, allowed


def layer_of(path, layers):
    """The rank and name of the layer holding path, or None."""
    if path.startswith("generated/"):
        path = path[len("generated/"):]
    best = None
    for rank, (name, folders) in enumerate(layers):
        for folder in folders:
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > best[2]:
                    best = (rank, name, len(folder))
    return None if best is None else best[:2]


def resolve(root, source, header, layers):
    """The repository path of an included header, or None for a header from
    outside the layered tree (system, library, test support)."""
    tops = {folder.split("/")[0] + "/" for _, folders in layers for folder in folders}
    if header.startswith(tuple(tops) + ("generated/",)):
        return os.path.normpath(header)
    local = os.path.normpath(os.path.join(os.path.dirname(source), header))
    if os.path.isfile(os.path.join(root, local)):
        return local
    return None


def check(root, layers, allowed, roots):
    problems = []
    used = set()
    for top in roots:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                source = os.path.relpath(os.path.join(folder, name), root)
                own = layer_of(source, layers)
                if own is None:
                    problems.append(f"{source}: its folder has no layer; give it one in the layer file")
                    continue
                with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        header = resolve(root, source, match.group(1), layers)
                        if header is None:
                            continue
                        target = layer_of(header, layers)
                        if target is None or target[0] <= own[0]:
                            continue
                        if (source, match.group(1)) in allowed:
                            used.add((source, match.group(1)))
                            continue
                        problems.append(f"{source}:{number}: the {own[1]} layer includes "
                                        f"{match.group(1)} of the {target[1]} layer above it")
    for source, header in sorted(allowed - used):
        problems.append(f"allowed include no longer made: {source} {header}; "
                        f"remove it from the layer file")
    return problems


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--layers", default=os.path.join(here, "layers.txt"))
    parser.add_argument("roots", nargs="*", default=["runtime", "project", "scripts", "selftest"])
    args = parser.parse_args(argv)
    try:
        layers, allowed = read_layers(args.layers)
    except (OSError, LayerFileError) as error:
        print(f"check_layers: {error}", file=sys.stderr)
        return 2
    problems = check(args.root, layers, allowed, args.roots)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_layers: {len(problems)} include(s) against the layer order "
              f"({' -> '.join(name for name, _ in layers)})", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
