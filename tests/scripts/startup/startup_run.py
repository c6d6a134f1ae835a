#!/usr/bin/env python3
"""Starts the built studio, as the start command does, from a copy of its
program folder holding only the delivered data files (an empty data folder),
and checks the log of its start-up:

  normal   the areas' start-up lines come in the fixed order; the start
           either ends ("Start-up done") with the program still running and
           no error, or stops at a script whose asset-table row is not built
           into this program (another area's work not yet merged), never at
           a built one.
  nolegacy without Data/legacy.zbdata the start ends with the missing-file
           message and a non-zero exit, and writes nothing but the log.
  noenglish the same without the English language file.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ORDER = """encoder_startup model_edit_verts_startup mesh_edit_ui_startup painter_startup mesh_uv_startup
hold_startup rig_startup kf_stretch_startup view_nav_startup rot_quat_startup render_object_blur_startup
gltf_startup scene_startup mc_capes_startup scene_import_startup bbmodel_startup model_import_source_startup
mesh_modifier_startup lib_startup vertex_format_startup shader_startup legacy_startup app_startup_lists
app_startup_collapse app_startup_micro_animations app_startup_window app_startup_themes app_startup_fonts
app_startup_interface_lists app_startup_keybinds app_startup_recent toasts_startup drawing_startup
phys_settings_keep settings_startup project_startup render_startup camera_startup
minecraft_assets_startup""".split()


def unbuilt_rows(rows_file):
    with open(rows_file, encoding="utf-8") as f:
        return set(re.findall(r'\{\d+, "([A-Za-z0-9_]+)", nullptr, -1\}', f.read()))


def prepare(program, data, drop):
    folder = tempfile.mkdtemp(prefix="zb_startup_")
    target = os.path.join(folder, "zbstudio")
    try:
        os.link(program, target)
    except OSError:
        shutil.copy2(program, target)
    os.makedirs(os.path.join(folder, "Data"))
    for name in ("legacy.zbdata", os.path.join("Languages", "english.zblanguage")):
        source = os.path.join(data, name)
        if name in drop or not os.path.exists(source):
            continue
        os.makedirs(os.path.dirname(os.path.join(folder, "Data", name)), exist_ok=True)
        shutil.copy2(source, os.path.join(folder, "Data", name))
    return folder, target


def run(target, seconds):
    env = dict(os.environ, ZB_NO_FATAL_DIALOG="1", XDG_DATA_HOME=os.path.dirname(target))
    env.pop("ZB_PHYSICS_TEST", None)
    process = subprocess.Popen([target], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


def log_lines(folder):
    path = os.path.join(folder, "Data", "log.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def started(lines):
    out = []
    for line in lines:
        m = re.search(r"Start-up: (\w+)$", line)
        if m:
            out.append(m.group(1))
    return out


def fail(message, lines):
    print("FAILED: " + message)
    print("\n".join(lines[-40:]))
    sys.exit(1)


def check_order(lines):
    seen = started(lines)
    if seen != ORDER[:len(seen)]:
        fail(f"start-up order {seen} is not a prefix of {ORDER}", lines)
    return seen


def main():
    program, data, rows, mode = sys.argv[1:5]
    unbuilt = unbuilt_rows(rows)
    english = os.path.join(data, "Languages", "english.zblanguage")
    drop = {"nolegacy": {"legacy.zbdata"}, "noenglish": {os.path.join("Languages", "english.zblanguage")}}.get(mode, set())
    folder, target = prepare(program, data, drop)
    try:
        code = run(target, 60 if mode == "normal" else 40)
        lines = log_lines(folder)
        text = "\n".join(lines)
        not_built = re.search(r"Script not implemented: (\w+)", text)
        if not_built and not_built.group(1) in unbuilt:
            # Another area's script stops the start before this case's point.
            print(f"stopped at {not_built.group(1)}, whose area is not built into this program yet")
            check_order(lines)
            return
        if not_built:
            fail(f"the built script {not_built.group(1)} reported itself not implemented", lines)
        check_order(lines)
        if mode == "normal":
            if not os.path.exists(english):
                print("the English language file is not built yet: the start ends with its missing-file message")
                if "Missing file" not in text:
                    fail("no missing-file message", lines)
                return
            if "[FATAL ERROR]" in text:
                fail("a fatal error during the start", lines)
            if "Start-up done" not in text:
                fail("the start did not end", lines)
            if code is not None:
                fail(f"the program ended by itself (code {code}) on the first screen", lines)
            if started(lines) != ORDER:
                fail("not every area started", lines)
            return
        missing = "legacy.zbdata" if mode == "nolegacy" else "english.zblanguage"
        if mode == "noenglish" and not os.path.exists(english):
            missing = "legacy.zbdata" if not os.path.exists(os.path.join(folder, "Data", "legacy.zbdata")) else missing
        message = [l for l in lines if "Missing file" in l]
        if len(message) != 1 or missing not in message[0]:
            fail(f"expected one missing-file line naming {missing}", lines)
        if code is None or code == 0:
            fail(f"the program did not end with a non-zero code ({code})", lines)
        written = sorted(os.listdir(os.path.join(folder, "Data")))
        expected = sorted(n for n in ("legacy.zbdata", "Languages", "log.txt") if os.path.exists(os.path.join(folder, "Data", n)))
        if written != expected or "shader_startup" in started(lines):
            fail(f"the failed start went on or wrote files: {written}", lines)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
