#!/usr/bin/env python3
"""Runs the sprite and sound generators once more into a fresh folder and
compares every file, by SHA-256, with what the build made: the output must
depend on the inputs alone. Exit status 0 when all match."""
import argparse
import hashlib
import os
import subprocess
import sys
import tempfile


def digests(root):
    out = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, root)] = hashlib.sha256(f.read()).hexdigest()
    return out


def compare(label, built, fresh):
    a, b = digests(built), digests(fresh)
    failures = ["%s: %s only in the build" % (label, k) for k in sorted(set(a) - set(b))]
    failures += ["%s: %s only in the second run" % (label, k) for k in sorted(set(b) - set(a))]
    failures += ["%s: %s differs" % (label, k) for k in sorted(set(a) & set(b)) if a[k] != b[k]]
    if not a:
        failures.append("%s: the build made nothing in %s" % (label, built))
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--sprites", required=True)
    ap.add_argument("--audio", required=True)
    args = ap.parse_args()
    tools = os.path.join(args.source, "tools", "sprites")
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        sprites, audio = os.path.join(tmp, "sprites"), os.path.join(tmp, "audio")
        subprocess.run([sys.executable, "-B", os.path.join(tools, "gen_sprites.py"), "--table",
                        os.path.join(args.source, "project", "tables", "asset_table.txt"), "--out", sprites,
                        "--jobs", "2"], check=True)
        subprocess.run([sys.executable, "-B", os.path.join(tools, "gen_sounds.py"), "--out", audio], check=True)
        failures += compare("sprites", args.sprites, sprites)
        failures += compare("sounds", args.audio, audio)
    for f in failures:
        print(f)
    print("%d differences" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
