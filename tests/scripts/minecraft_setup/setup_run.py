#!/usr/bin/env python3
"""Starts the built studio from a copy of its program folder with the
delivered data files, an empty home folder and no game installed, and checks
the Minecraft asset set-up in its log:

  screen  the set-up screen opens ("none built", no installed versions) and
          stays open, the program running, with no error.
  none    the set-up's self-test picks the set without Minecraft content,
          which comes with the program: it loads and the start goes on to
          the home screen.

Either case may stop at a script whose asset-table row is not built into
this program yet (another area's work not merged), never at a built one.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

USER_FILES = {"log.txt", "settings.zbdata", "recent.zbdata"}


def unbuilt_rows(rows_file):
    with open(rows_file, encoding="utf-8") as f:
        return set(re.findall(r'\{\d+, "([A-Za-z0-9_]+)", nullptr, -1\}', f.read()))


def prepare(program, data):
    folder = tempfile.mkdtemp(prefix="zb_mcsetup_")
    target = os.path.join(folder, "zbstudio")
    shutil.copy2(program, target)
    shutil.copytree(data, os.path.join(folder, "Data"), ignore=lambda d, names: [n for n in names if n in USER_FILES])
    for sub in ("home", "xdg", "launcher"):
        os.makedirs(os.path.join(folder, sub))
    return folder, target


def run(folder, target, mode, seconds):
    env = dict(os.environ, ZB_NO_FATAL_DIALOG="1", HOME=os.path.join(folder, "home"),
               XDG_DATA_HOME=os.path.join(folder, "xdg"), ZB_MC_LAUNCHER_DIR=os.path.join(folder, "launcher"))
    for name in ("ZB_PHYSICS_TEST", "ZB_MC_ASSETS", "ZB_MC_ASSETS_DIR", "ZB_TEST_ONLY"):
        env.pop(name, None)
    if mode == "none":
        env["ZB_PHYSICS_TEST"] = "mcsetup"
    process = subprocess.Popen([target], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


def fail(message, lines):
    print("FAILED: " + message)
    print("\n".join(lines[-40:]))
    sys.exit(1)


def expect_in_order(lines, texts):
    at = 0
    for text in texts:
        while at < len(lines) and text not in lines[at]:
            at += 1
        if at == len(lines):
            fail(f"no log line with {text!r} in its place", lines)
    return at


def main():
    program, data, rows, mode = sys.argv[1:5]
    unbuilt = unbuilt_rows(rows)
    folder, target = prepare(program, data)
    try:
        code = run(folder, target, mode, 40)
        with open(os.path.join(folder, "Data", "log.txt"), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        text = "\n".join(lines)
        not_built = re.search(r"Script not implemented: (\w+)", text)
        if not_built and not_built.group(1) not in unbuilt:
            fail(f"the built script {not_built.group(1)} reported itself not implemented", lines)
        if not_built and "Minecraft assets setup:" not in text:
            print(f"stopped at {not_built.group(1)} before the set-up, whose area is not built into this program yet")
            return
        expect_in_order(lines, ["Minecraft assets: none built, 26.3", "Minecraft assets setup: 0, installed versions found"])
        if mode == "screen":
            if "[FATAL ERROR]" in text:
                fail("an error while the set-up screen shows", lines)
            if code is not None:
                fail(f"the program ended by itself (code {code}) on the set-up screen", lines)
            return
        expect_in_order(lines, ["Minecraft assets already built: none", "Minecraft assets built: none, files missing, 0"])
        if not_built:
            print(f"stopped at {not_built.group(1)}, whose area is not built into this program yet")
            return
        expect_in_order(lines, ["Loading Minecraft assets version: none, none", "Loaded assets successfully"])
        if "[FATAL ERROR]" in text:
            fail("an error after the set was chosen", lines)
        if "Physics test: FAILED" in text:
            fail("the set-up's self-test failed", lines)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
