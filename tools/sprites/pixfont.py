"""spr_font: the blocky text font, read from font.txt (see its header)."""
import functools
import os

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 9, 12
ALPHA = {"#": 255, "+": 1, ".": 0}


@functools.lru_cache(maxsize=None)
def glyphs(path=os.path.join(HERE, "font.txt")):
    blocks = []
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f if not l.startswith("# ")]
    i = 0
    while i < len(lines):
        if not lines[i].startswith("U+"):
            i += 1
            continue
        code = int(lines[i][2:6], 16)
        rows = lines[i + 1:i + 1 + H]
        if len(rows) != H or any(len(r) != W or set(r) - set(ALPHA) for r in rows):
            raise SystemExit("font.txt: the block of U+%04X is not %d rows of %d cells" % (code, H, W))
        blocks.append((code, rows))
        i += 1 + H
    return blocks


def frame(n):
    code, rows = glyphs()[n]
    a = np.array([[ALPHA[c] for c in r] for r in rows], np.uint8)
    img = np.zeros((H, W, 4), np.uint8)
    img[..., :3] = 255
    img[..., 3] = a
    return Image.fromarray(img, "RGBA")
