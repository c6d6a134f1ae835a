#!/usr/bin/env python3
"""Writes every built-in sprite of the asset table as PNG files:

  <out>/Sprites/<name>_frame_<n>.png   every frame at its own size
  <out>/SpritesHi/<name>_4x.png        the sheets of the rows that have one:
                                       frames drawn again at four times the
                                       size, left to right in rows
  <out>/sprites.qrc                    the resource list of both folders

Frame sizes and counts come from the asset table; the pictures from the
modules beside this file. The output depends on nothing but the inputs (no
time stamps, no unseeded randomness), and the work is spread over processes.

Usage: gen_sprites.py --table project/tables/asset_table.txt --out DIR [--jobs N]
"""
import argparse
import io
import multiprocessing
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

import brand  # noqa: E402
import datatex  # noqa: E402
import icons  # noqa: E402
import interface  # noqa: E402
import pixfont  # noqa: E402
from raster import white  # noqa: E402

ICON_CHUNK = 25


def read_rows(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            w = line.split()
            if w and w[0] == "sprite":
                rows.append(dict(index=int(w[1]), name=w[2], frames=int(w[3]), origin=(int(w[4]), int(w[5])),
                                 size=(int(w[6]), int(w[7])), sheet=(int(w[8]), int(w[9]))))
    return rows


def read_catalogue(path=os.path.join(os.path.dirname(os.path.abspath(__file__)), "sprites.tsv")):
    names = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                cols = line.rstrip("\n").split("\t")
                if len(cols) != 5 or cols[4] not in ("used", "unused"):
                    raise SystemExit("sprites.tsv: bad row: " + line.strip())
                names.append(cols[0])
    return names


def png(img):
    buf = io.BytesIO()
    img.save(buf, "PNG", compress_level=6)
    return buf.getvalue()


# Pictures with their own colours or data, one function per frame.
PICTURES = {
    "spr_tor_q": lambda n: brand.tor_q(),
    "spr_bench": lambda n: brand.bench_placeholder(),
    "spr_bench_example": brand.bench_example,
    "spr_default_material": lambda n: datatex.flat(16, 16, (0, 0, 0, 255)),
    "spr_default_normal": lambda n: datatex.flat(16, 16, (128, 128, 255, 255)),
    "spr_colorpicker": lambda n: datatex.colorpicker_square(),
    "spr_colorpicker_hue": lambda n: datatex.hue_strip(),
    "spr_fog": lambda n: datatex.fog(),
    "spr_bramwel_splash": lambda n: brand.splash(),
    "spr_load_assets": lambda n: brand.load_assets(),
    "spr_logo": lambda n: brand.logo(),
    "spr_map_cone": lambda n: datatex.map_cone(),
    "spr_map_cube": lambda n: datatex.map_cube(),
    "spr_map_cylinder": lambda n: datatex.map_cylinder(),
    "spr_missing_thumbnail": lambda n: brand.missing_thumbnail(),
    "spr_pelkwork_ad": lambda n: brand.model_editor_picture(),
    "spr_pattern_left": lambda n: brand.pattern("left", n),
    "spr_pattern_right": lambda n: brand.pattern("right", n),
    "spr_stars": lambda n: datatex.stars(),
    "spr_unknown_pack": lambda n: brand.unknown_pack(),
    "spr_watermark": lambda n: brand.watermark(),
}

# The colour picker cursors keep a dark rim so they read over any colour.
def colorpicker_cursor(n, s):
    from raster import Canvas
    rim, body = Canvas(16, 16, s), Canvas(16, 16, s)
    if n == 0:
        rim.ring(8, 8, 5, 3.5)
        body.ring(8, 8, 5, 1.5)
    else:
        rim.round_rect(4, 0.5, 12, 15.5, 2.5)
        rim.round_rect(6.5, 3, 9.5, 13, 0.5, 0)
        body.round_rect(5, 1.5, 11, 14.5, 2)
        body.round_rect(6.5, 3, 9.5, 13, 0.5, 0)
    dark = Image.new("RGBA", rim.mask().size, (24, 28, 36, 0))
    dark.putalpha(rim.mask())
    return Image.alpha_composite(dark, white(body.mask()))


def sprite_task(task):
    # A worker that exits would leave the pool waiting for it: report the
    # failure as a value instead.
    try:
        return render_task(task)
    except BaseException as e:  # noqa: B902
        return "%s: %s" % (task[0], e)


def render_task(task):
    """Renders one task: (name, first frame, frame count, with sheet cells).
    Returns [(relative path, PNG bytes)] and [(frame, 4x cell array)]."""
    name, first, count, size, hi = task
    files, cells = [], []
    for n in range(first, first + count):
        if name == "spr_icons":
            meaning, source, licence = icons.read_table()[n]
            lo = white(icons.render(source, 1))
            high = white(icons.render(source, 4)) if hi else None
        elif name in interface.MASKS:
            fn = interface.MASKS[name]
            lo = white(fn(n, 1))
            high = white(fn(n, 4)) if hi else None
        elif name == "spr_colorpicker_cursor":
            lo, high = colorpicker_cursor(n, 1), (colorpicker_cursor(n, 4) if hi else None)
        elif name == "spr_font":
            lo, high = pixfont.frame(n), None
        elif name in PICTURES:
            lo, high = PICTURES[name](n), None
        else:
            raise SystemExit("no picture for the sprite row " + name)
        if lo.size != tuple(size):
            raise SystemExit("%s frame %d is %dx%d, the row says %dx%d" % (name, n, *lo.size, *size))
        files.append(("Sprites/%s_frame_%d.png" % (name, n), png(lo)))
        if high is not None:
            cells.append((n, np.asarray(high)))
    return files, cells


def noise_task(seed):
    return datatex.blue_noise_channel(seed)


def tasks_for(rows):
    tasks = []
    for r in rows:
        hi = r["sheet"][0] > 0
        if r["name"] == "spr_blue_noise":
            continue
        step = ICON_CHUNK if r["name"] in ("spr_icons", "spr_font") else r["frames"]
        for first in range(0, r["frames"], step):
            tasks.append((r["name"], first, min(step, r["frames"] - first), r["size"], hi))
    return tasks


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--table", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=0)
    args = ap.parse_args()

    rows = read_rows(args.table)
    names = [r["name"] for r in rows]
    listed = read_catalogue()
    if sorted(listed) != sorted(names):
        raise SystemExit("sprites.tsv and the asset table differ: %s" % sorted(set(listed) ^ set(names)))
    tasks = tasks_for(rows)
    jobs = args.jobs or min(8, os.cpu_count() or 1)
    with multiprocessing.get_context("fork").Pool(jobs) as pool:
        noise = pool.map_async(noise_task, [8801, 8802, 8803])
        results = pool.map(sprite_task, tasks, chunksize=1)
        channels = noise.get()

    files = {}
    sheets = {}
    by_name = {r["name"]: r for r in rows}
    failures = [r for r in results if isinstance(r, str)]
    if failures:
        raise SystemExit("\n".join(failures))
    for (name, *_), (out_files, cells) in zip(tasks, results):
        files.update(out_files)
        if cells:
            r = by_name[name]
            cols, nrows = r["sheet"]
            w, h = r["size"][0] * 4, r["size"][1] * 4
            sheet = sheets.setdefault(name, np.zeros((nrows * h, cols * w, 4), np.uint8))
            for n, cell in cells:
                x, y = (n % cols) * w, (n // cols) * h
                sheet[y:y + h, x:x + w] = cell
    if "spr_blue_noise" in names:
        files["Sprites/spr_blue_noise_frame_0.png"] = png(datatex.blue_noise(channels))
    for name, sheet in sheets.items():
        files["SpritesHi/%s_4x.png" % name] = png(Image.fromarray(sheet, "RGBA"))

    for r in rows:
        for n in range(r["frames"]):
            if "Sprites/%s_frame_%d.png" % (r["name"], n) not in files:
                raise SystemExit("%s frame %d was not made" % (r["name"], n))

    for rel, data in sorted(files.items()):
        path = os.path.join(args.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        # Unchanged files keep their time stamps.
        if os.path.exists(path):
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        with open(path, "wb") as f:
            f.write(data)

    qrc = ['<!DOCTYPE RCC><RCC version="1.0">']
    for prefix in ("Sprites", "SpritesHi"):
        qrc.append('  <qresource prefix="/%s">' % prefix)
        for rel in sorted(k for k in files if k.startswith(prefix + "/")):
            qrc.append('    <file alias="%s">%s</file>' % (rel.split("/", 1)[1], rel))
        qrc.append("  </qresource>")
    qrc.append("</RCC>\n")
    text = "\n".join(qrc)
    qrc_path = os.path.join(args.out, "sprites.qrc")
    with open(qrc_path, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
