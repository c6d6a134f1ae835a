"""The interface icon sheet: one 24 x 24 white mask per frame of icons.tsv.

Sources: "mdi:<glyph>" renders a glyph of the icon font on its 24-unit grid;
"proc:<recipe> [args]" draws one of the recipes below; "unused" draws the
neutral placeholder. Icons keep to the 20 x 20 live area around the centre.
Pairs marked light/dark carry their shading in alpha levels: the light-theme
picture is tinted dark, so its lit side has the lowest alpha; the dark-theme
picture is tinted light, so its lit side has the highest.
"""
import functools
import math
import os

import numpy as np
from PIL import ImageChops

from raster import Canvas, cut, field, glyph, union, scale_alpha

S = 24
HERE = os.path.dirname(os.path.abspath(__file__))


@functools.lru_cache(maxsize=None)
def read_table(path=os.path.join(HERE, "icons.tsv")):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            frame, meaning, source, licence = line.rstrip("\n").split("\t")
            if int(frame) != len(rows):
                raise SystemExit("icons.tsv: frame %s out of order" % frame)
            rows.append((meaning, source, licence))
    return rows


def placeholder(scale):
    # A small hollow square on whole units: harmless, and crisp at 1x.
    c = Canvas(S, S, scale)
    c.rect(8, 8, 16, 16)
    c.rect(10, 10, 14, 14, 0)
    return c.mask()


def key_shape(c, kind, cx=12, cy=12, r=8.5):
    pts = [(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)]
    inner = [(cx, cy - r + 2.8), (cx + r - 2.8, cy), (cx, cy + r - 2.8), (cx - r + 2.8, cy)]
    if kind == "filled":
        c.poly(pts)
    elif kind == "plain":
        c.poly(pts)
        c.poly(inner, 150)
    elif kind == "ghost":
        # The outline with a faint fill: a key being moved.
        c.poly(pts)
        c.poly(inner, 90)
    else:  # outline
        c.poly(pts)
        c.poly(inner, 0)


def keyframe(kind, scale):
    c = Canvas(S, S, scale)
    key_shape(c, kind)
    return c.mask()


def key_badge(badge, scale):
    # A keyframe up and left, the action's glyph at half size down and right.
    c = Canvas(S, S, scale)
    key_shape(c, "filled", 9, 9, 7)
    base = c.mask()
    hole = Canvas(S, S, scale)
    hole.round_rect(11, 11, 24, 24, 3)
    return union(cut(base, hole.mask()), glyph(badge, S, S, scale, size=12, x=12, y=12))


def badge(base, mark, scale):
    hole = Canvas(S, S, scale)
    hole.circle(18, 18, 7)
    return union(cut(glyph(base, S, S, scale), hole.mask()), glyph(mark, S, S, scale, size=12, x=12, y=12))


def ease(kind, scale):
    shapes = {
        "in": lambda t: t * t,
        "out": lambda t: -t * (t - 2),
        "in-out": lambda t: 2 * t * t if t < 0.5 else 1 - 2 * (1 - t) * (1 - t),
        "linear": lambda t: t,
    }
    c = Canvas(S, S, scale)
    x0, y0, x1, y1 = 4.5, 19.5, 19.5, 4.5
    if kind == "step":
        c.polyline([(x0, y0), (x1 - 4, y0), (x1 - 4, y1), (x1, y1)], 2, cap="square")
    else:
        f = shapes[kind]
        pts = [(x0 + (x1 - x0) * i / 40, y0 + (y1 - y0) * f(i / 40)) for i in range(41)]
        c.polyline(pts, 2)
    c.circle(x0, y0, 2)
    c.circle(x1, y1, 2)
    return c.mask()


def mouse(button, scale, x=6, y=3, w=12, h=18):
    c = Canvas(S, S, scale)
    r = w / 2
    c.round_rect(x, y, x + w, y + h, r)
    c.round_rect(x + 1.5, y + 1.5, x + w - 1.5, y + h - 1.5, r - 1.5, 0)
    split = y + h * 0.45
    c.rect(x + 1.5, split - 0.75, x + w - 1.5, split + 0.75)
    mid = x + w / 2
    c.rect(mid - 0.75, y + 1.5, mid + 0.75, split)
    if button == "left":
        c.round_rect(x + 2.5, y + 2.5, mid - 1.5, split - 1.5, 1, 255)
    elif button == "right":
        c.round_rect(mid + 1.5, y + 2.5, x + w - 2.5, split - 1.5, 1, 255)
    elif button in ("middle", "wheel"):
        c.round_rect(mid - 1.75, y + 3, mid + 1.75, split + 2.5, 1.75)
        if button == "wheel":
            c.rect(mid - 1.75, y + 5.5, mid + 1.75, y + 6.5, 0)
            c.rect(mid - 1.75, y + 8.5, mid + 1.75, y + 9.5, 0)
    return c


def mouse_drag(button, scale):
    c = mouse(button, scale, x=2, y=5, w=10, h=15)
    # A four-way drag arrow to the right of the mouse.
    cx, cy = 18, 9
    c.rect(cx - 0.75, cy - 5, cx + 0.75, cy + 5)
    c.rect(cx - 5, cy - 0.75, cx + 5, cy + 0.75)
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        tx, ty = cx + dx * 6, cy + dy * 6
        px, py = -dy, dx
        c.poly([(tx, ty), (tx - dx * 3 + px * 2.5, ty - dy * 3 + py * 2.5), (tx - dx * 3 - px * 2.5, ty - dy * 3 - py * 2.5)])
    return c.mask()


def tones(theme):
    # Alpha of the lit, middle and shadowed faces.
    return (95, 170, 255) if theme == "light" else (255, 170, 95)


def cube(theme, scale):
    lit, mid, dark = tones(theme)
    c = Canvas(S, S, scale)
    top = [(12, 3), (20, 7.5), (12, 12), (4, 7.5)]
    left = [(4, 7.5), (12, 12), (12, 21), (4, 16.5)]
    right = [(12, 12), (20, 7.5), (20, 16.5), (12, 21)]
    c.poly(top, lit)
    c.poly(left, mid)
    c.poly(right, dark)
    return c.mask()


def cone(theme, scale):
    lit, mid, dark = tones(theme)
    # Lambert shading across the cone's width, the base as an ellipse.
    def fn(x, y):
        apex, base, rx, ry = 3.0, 18.0, 8.0, 3.0
        t = np.clip((y - apex) / (base - apex), 0, 1)
        half = rx * t
        inside_side = (y >= apex) & (y <= base) & (np.abs(x - 12) <= half)
        inside_base = ((x - 12) / rx) ** 2 + ((y - base) / ry) ** 2 <= 1
        u = np.where(half > 0, (x - 12) / np.maximum(half, 1e-6), 0)
        shade = lit + (dark - lit) * (u + 1) / 2
        return np.where(inside_side | inside_base, shade / 255, 0)
    return field(S, S, scale, fn)


def cylinder(theme, scale):
    lit, mid, dark = tones(theme)
    def fn(x, y):
        rx, ry, top, bottom = 7.0, 2.6, 5.5, 18.5
        u = (x - 12) / rx
        body = (np.abs(u) <= 1) & (y >= top) & (y <= bottom)
        bottom_cap = u ** 2 + ((y - bottom) / ry) ** 2 <= 1
        top_cap = u ** 2 + ((y - top) / ry) ** 2 <= 1
        side = lit + (dark - lit) * (np.clip(u, -1, 1) + 1) / 2
        return np.where(top_cap, mid / 255 if theme == "light" else lit / 255,
                        np.where(body | bottom_cap, side / 255, 0))
    return field(S, S, scale, fn)


def sphere_field(fn_shade, r=9.0):
    def fn(x, y):
        dx, dy = (x - 12) / r, (y - 12) / r
        d2 = dx * dx + dy * dy
        inside = d2 <= 1
        dz = np.sqrt(np.clip(1 - d2, 0, 1))
        return np.where(inside, fn_shade(dx, dy, dz), 0)
    return fn


def light_dir():
    lx, ly, lz = -0.5, -0.6, 0.62
    n = math.sqrt(lx * lx + ly * ly + lz * lz)
    return lx / n, ly / n, lz / n


def lambert(theme, spec=0.0, steps=0):
    lx, ly, lz = light_dir()
    def shade(dx, dy, dz):
        lum = np.clip(dx * lx + dy * ly + dz * lz, 0, 1)
        if steps:
            lum = np.floor(lum * steps + 0.5) / steps
        if spec:
            hz = np.clip(dx * lx + dy * ly + dz * (lz + 1) / 1.3, 0, 1)
            lum = np.clip(lum + spec * hz ** 24, 0, 1)
        level = 0.35 + 0.65 * lum
        return level if theme == "dark" else 1.35 - level
    return shade


def sphere(theme, scale, **kw):
    return field(S, S, scale, sphere_field(lambert(theme, **kw)))


def ico_sphere(scale):
    # A faceted ball: a hexagon split into triangles around the centre.
    c = Canvas(S, S, scale)
    pts = [(12 + 9 * math.cos(math.radians(90 + 60 * i)), 12 - 9 * math.sin(math.radians(90 + 60 * i))) for i in range(6)]
    levels = [255, 200, 130, 110, 160, 230]
    for i in range(6):
        c.poly([(12, 12), pts[i], pts[(i + 1) % 6]], levels[i])
    return c.mask()


def swatch(theme, scale):
    lit, mid, dark = tones(theme)
    c = Canvas(S, S, scale)
    c.circle(9, 9, 6, lit)
    c.circle(15, 9, 6, mid)
    c.circle(12, 15, 6, dark)
    return c.mask()


def rendered(theme, scale):
    # A shaded ball standing on a floor line.
    c = Canvas(S, S, scale)
    c.rect(3, 19.5, 21, 21)
    floor = c.mask()
    ball = field(S, S, scale, sphere_field(lambert(theme, spec=0.6), r=7.5))
    return union(floor, ImageChops.offset(ball, 0, -2 * scale))


def torus(scale):
    def fn(x, y):
        dx, dy = (x - 12) / 9.5, (y - 12) / 6.0
        d = np.sqrt(dx * dx + dy * dy)
        ring = (d <= 1) & (np.sqrt(((x - 12) / 4.2) ** 2 + ((y - 11) / 2.2) ** 2) > 1)
        shade = 0.55 + 0.45 * np.clip(1 - np.abs(d - 0.7) * 2.2, 0, 1)
        return np.where(ring, shade, 0)
    return field(S, S, scale, fn)


def wire_cube(scale):
    c = Canvas(S, S, scale)
    a = [(4, 8), (15, 8), (15, 20), (4, 20)]
    b = [(x + 5, y - 5) for x, y in a]
    for quad in (a, b):
        c.polyline(quad + [quad[0]], 1.5)
    for p, q in zip(a, b):
        c.segment(p[0], p[1], q[0], q[1], 1.5)
    return c.mask()


def bent_bar(scale):
    c = Canvas(S, S, scale)
    c.arc(4, 20, 14, -90, 0, 4, cap="butt")
    c.rect(2, 4, 4, 8)
    c.rect(16, 18, 20, 20)
    return c.mask()


def gimbal(scale):
    c = Canvas(S, S, scale)
    c.ring(12, 12, 8.5, 1.6)
    c.ellipse(12, 12, 8.5, 3.4)
    c.ellipse(12, 12, 6.9, 1.8, 0)
    c.ellipse(12, 12, 3.4, 8.5)
    c.ellipse(12, 12, 1.8, 6.9, 0)
    c.ring(12, 12, 8.5, 1.6)
    c.circle(12, 12, 1.6)
    return c.mask()


def local_axes(scale):
    c = Canvas(S, S, scale)
    o = (6, 18)
    for (x, y) in ((19, 18), (6, 5)):
        c.segment(o[0], o[1], x, y, 2, cap="square")
    c.poly([(21, 18), (17, 14.5), (17, 21.5)])
    c.poly([(6, 3), (2.5, 7), (9.5, 7)])
    c.segment(o[0], o[1], 14, 10, 2)
    c.circle(14, 10, 2.2)
    return c.mask()


def render(source, scale):
    """The mask of one icon source at `scale`."""
    if source == "unused":
        return placeholder(scale)
    if source.startswith("mdi:"):
        return glyph(source[4:], S, S, scale)
    if not source.startswith("proc:"):
        raise SystemExit("icons.tsv: unknown source " + source)
    words = source[5:].split()
    recipe, args = words[0], words[1:]
    simple = {
        "bent-bar": bent_bar, "wire-cube": wire_cube, "torus": torus, "ico-sphere": ico_sphere,
        "gimbal": gimbal, "local-axes": local_axes,
    }
    if recipe in simple:
        return simple[recipe](scale)
    if recipe == "key":
        return keyframe(args[0], scale)
    if recipe == "key-badge":
        return key_badge(args[0], scale)
    if recipe == "badge":
        return badge(args[0], args[1], scale)
    if recipe == "ease":
        return ease(args[0], scale)
    if recipe == "mouse":
        return mouse(args[0], scale).mask()
    if recipe == "mouse-drag":
        return mouse_drag(args[0], scale)
    themed = {
        "cube": cube, "cone": cone, "cylinder": cylinder, "swatch": swatch, "rendered": rendered,
        "sphere": lambda t, s: sphere(t, s),
        "smooth": lambda t, s: sphere(t, s, spec=0.35),
        "material": lambda t, s: sphere(t, s, spec=0.9, steps=0),
    }
    if recipe in themed:
        return themed[recipe](args[0], scale)
    raise SystemExit("icons.tsv: unknown recipe " + recipe)
