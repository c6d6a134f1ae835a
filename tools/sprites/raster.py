"""Vector drawing for the generated pictures.

Every picture is described in its own 1x units and drawn at a pixel scale
(1 for the frame, 4 for the high-resolution sheet) from the same description:
shapes are filled on a supersampled 8-bit mask and box-filtered down, so edges
that lie on whole 1x units stay crisp at both scales and slanted edges get
exact coverage. Glyphs of the icon font are rendered by FreeType at the
target size, never scaled from a smaller bitmap.
"""
import math
import os

import freetype
import numpy as np
from PIL import Image, ImageChops, ImageDraw

MDI_FONT = "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf"
_faces = {}


def _face(path):
    face = _faces.get(path)
    if face is None:
        if not os.path.exists(path):
            raise SystemExit("missing font file: " + path)
        face = _faces[path] = freetype.Face(path)
    return face


def supersampling(scale):
    return 8 if scale == 1 else 4


class Canvas:
    """A mask of w x h units drawn at `scale` pixels per unit."""

    def __init__(self, w, h, scale, ss=None):
        self.w, self.h, self.scale = w, h, scale
        self.ss = ss or supersampling(scale)
        self.k = scale * self.ss
        self.img = Image.new("L", (round(w * self.k), round(h * self.k)), 0)
        self.d = ImageDraw.Draw(self.img)

    def _p(self, x, y):
        # Unit coordinates to supersampled pixel coordinates (PIL fills the
        # pixels whose centres fall inside a shape).
        return (x * self.k - 0.5, y * self.k - 0.5)

    def poly(self, pts, v=255):
        self.d.polygon([self._p(x, y) for x, y in pts], fill=v)

    def rect(self, x0, y0, x1, y1, v=255):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], v)

    def ellipse(self, cx, cy, rx, ry=None, v=255):
        ry = rx if ry is None else ry
        n = max(24, int(4 * (rx + ry) * self.k ** 0.5))
        self.poly([(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n)) for i in range(n)], v)

    def circle(self, cx, cy, r, v=255):
        self.ellipse(cx, cy, r, r, v)

    def ring(self, cx, cy, r, width, v=255):
        self.circle(cx, cy, r + width / 2, v)
        self.circle(cx, cy, r - width / 2, 0)

    def round_rect(self, x0, y0, x1, y1, r, v=255):
        pts = []
        for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
            for i in range(9):
                a = math.radians(a0 + 90 * i / 8)
                pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.poly(pts, v)

    def segment(self, x0, y0, x1, y1, width, v=255, cap="round"):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1e-9
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        if cap == "square":
            ex, ey = dx / length * width / 2, dy / length * width / 2
            x0, y0, x1, y1 = x0 - ex, y0 - ey, x1 + ex, y1 + ey
        self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], v)
        if cap == "round":
            self.circle(x0, y0, width / 2, v)
            self.circle(x1, y1, width / 2, v)

    def polyline(self, pts, width, v=255, cap="round"):
        for (a, b) in zip(pts, pts[1:]):
            self.segment(a[0], a[1], b[0], b[1], width, v, cap)
            if cap != "round":
                self.circle(b[0], b[1], width / 2, v)

    def arc(self, cx, cy, r, a0, a1, width, v=255, cap="round"):
        n = max(8, int(abs(a1 - a0) / 6))
        pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
        self.polyline(pts, width, v, cap)

    def mask(self):
        """The coverage at the target scale (8-bit, box-filtered)."""
        return self.img.reduce(self.ss) if self.ss > 1 else self.img.copy()


def field(w, h, scale, fn, ss=None):
    """A mask from a function of unit coordinates: fn(x, y) gives the value
    0..1 at each supersample (numpy arrays); the result is box-filtered."""
    ss = ss or supersampling(scale)
    k = scale * ss
    ys, xs = np.mgrid[0:round(h * k), 0:round(w * k)].astype(np.float64)
    values = np.clip(fn((xs + 0.5) / k, (ys + 0.5) / k), 0, 1)
    big = values.reshape(round(h * scale), ss, round(w * scale), ss).mean(axis=(1, 3))
    return Image.fromarray(np.round(big * 255).astype(np.uint8), "L")


def glyph(name, w, h, scale, size=24, x=0, y=0, font=MDI_FONT):
    """An icon-font glyph on a w x h mask: its em square of `size` units with
    its top-left corner at (x, y) units."""
    face = _face(font)
    index = face.get_name_index(name.encode())
    if index == 0:
        raise SystemExit("the icon font has no glyph " + name)
    px = size * scale
    face.set_pixel_sizes(0, px)
    face.load_glyph(index, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_TARGET_NORMAL)
    g = face.glyph
    bm = g.bitmap
    out = Image.new("L", (w * scale, h * scale), 0)
    if bm.width and bm.rows:
        buf = np.array(bm.buffer, dtype=np.uint8).reshape(bm.rows, bm.pitch)[:, :bm.width]
        ascender = face.ascender * px / face.units_per_EM
        left = round(x * scale) + g.bitmap_left
        top = round(y * scale + ascender) - g.bitmap_top
        out.paste(Image.fromarray(buf.copy(), "L"), (left, top))
    return out


def union(*masks):
    out = masks[0]
    for m in masks[1:]:
        out = ImageChops.lighter(out, m)
    return out


def cut(mask, hole):
    return ImageChops.subtract(mask, hole)


def scale_alpha(mask, factor):
    return mask.point(lambda a: round(a * factor))


def white(mask):
    """A white picture whose alpha is the mask."""
    img = Image.new("RGBA", mask.size, (255, 255, 255, 0))
    img.putalpha(mask)
    return img


def save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", compress_level=6)
