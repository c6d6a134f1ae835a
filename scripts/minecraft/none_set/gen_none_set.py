#!/usr/bin/env python3
"""Writes the "none" asset set (none.zbdata and none.zip): the program's own
files in the layout of an asset set, with no Minecraft content, so that the
studio starts without a game installed. Every file is made here; the archive
is reproducible (fixed entry times)."""

import argparse
import json
import os
import struct
import zipfile
import zlib

FIXED_TIME = (2026, 1, 1, 0, 0, 0)

# The dye swatch the load requires: the sixteen dye names with plain colours
# of the studio's own choosing.
DYES = [
    ("white", "#F4F4F4"), ("orange", "#F08A1C"), ("magenta", "#C43FB8"), ("light_blue", "#4AB4E6"),
    ("yellow", "#F2D22E"), ("lime", "#7CCB2A"), ("pink", "#EE90AE"), ("gray", "#4A4F55"),
    ("light_gray", "#9A9A94"), ("cyan", "#178C96"), ("purple", "#7A2EAE"), ("blue", "#34409E"),
    ("brown", "#7A5030"), ("green", "#556E1A"), ("red", "#A8302A"), ("black", "#1C1C20"),
]


def png(width, height, pixel):
    """An RGBA PNG whose pixel (x, y) is pixel(x, y) -> (r, g, b, a)."""
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def grid(x, y):
    edge = x in (0, 15) or y in (0, 15)
    return (96, 96, 104, 255) if edge else (176, 176, 184, 255)


def cube_model():
    faces = {f: {"texture": "#all", "uv": [0, 0, 16, 16]} for f in ("down", "up", "north", "south", "west", "east")}
    return {"textures": {"all": "block/studio_grid", "particle": "block/studio_grid"},
            "elements": [{"from": [0, 0, 0], "to": [16, 16, 16], "faces": faces}]}


# The studio's own human character: its model file is kept with the model
# readers; its arms come in two widths, chosen by the "arms" state. The file
# ships in the archive; the entry joins "characters" once a template can
# apply a character model (until then the template update stops the start).
HUMAN_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "model", "load", "content",
                          "human.zbmodel")
def index():
    return {
        "format": 9,
        "patch": 1,
        "version": "none",
        "biomes": [
            {"name": "studio", "foliage": "77AB2F", "grass": "91BD59", "water": "3F76E4"},
            {"name": "plains", "foliage": "77AB2F", "grass": "91BD59", "water": "3F76E4"},
        ],
        "model_textures": [],
        "block_sheet_size": [32, 32],
        "block_textures": ["block/studio_grid opaque"],
        "block_animated_sheet_size": [32, 2, 64],
        "block_textures_animated": [],
        "block_textures_color": {},
        "block_textures_preview": {},
        "item_sheet_size": [32, 32],
        "item_textures": [],
        "particle_textures": [],
        "particles": [],
        "patterns": [["base", "b"]],
        "sherds": {},
        "armor": {"pattern": [], "material": []},
        "map_colors": ["#000000"],
        "swatches": [{"name": "dye", "colors": [{"name": n, "value": v} for n, v in DYES]}],
        "characters": [],
        "special_blocks": [],
        "blocks": [{"name": "studio_grid", "file": "studio_grid", "id": "studio:grid"}],
    }


def archive_files():
    mannequin = {"name": "studio_mannequin", "format": 1, "parts": []}
    return {
        "assets/minecraft/blockstates/studio_grid.json": json.dumps({"variants": {"": {"model": "block/studio_cube"}}}),
        "assets/minecraft/models/block/studio_cube.json": json.dumps(cube_model()),
        "assets/minecraft/models/character/studio_mannequin.zbmodel": json.dumps(mannequin),
        "assets/minecraft/models/character/human.zbmodel": open(HUMAN_FILE, encoding="utf-8").read(),
        "assets/minecraft/textures/block/studio_grid.png": png(16, 16, grid),
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--output", required=True)
    out = parser.parse_args().output
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "none.zbdata"), "w", encoding="utf-8") as f:
        json.dump(index(), f, indent=1)
    tmp = os.path.join(out, "none.zip.tmp")
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, data in sorted(archive_files().items()):
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    os.replace(tmp, os.path.join(out, "none.zip"))


if __name__ == "__main__":
    main()
