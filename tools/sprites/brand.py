"""Brand marks, logos and illustrations in the studio's own design: a stacked
cube mark in teal and blue, lettering from DejaVu Sans Bold (fonts-dejavu-core),
and simple flat scenes. Pictures drawn with their own colours keep them; the
brand mark and the watermark are white masks (tinted by the caller)."""
import math

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFont

from raster import Canvas, glyph, white

BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
NAME = "Tav Razezud"
MAKER = "VELTRUM"

TEAL = (32, 178, 170)
BLUE = (52, 112, 220)
INK = (58, 98, 180)      # readable on light and dark panels alike
GREY = (128, 136, 150)


def paint(mask, rgb):
    img = Image.new("RGBA", mask.size, rgb + (0,))
    img.putalpha(mask)
    return img


def layers(size, *parts):
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    for p in parts:
        out = Image.alpha_composite(out, p)
    return out


def text_mask(w, h, text, size, x, y, anchor="lm", ss=4, spacing=0):
    img = Image.new("L", (w * ss, h * ss), 0)
    d = ImageDraw.Draw(img)
    font = ImageFont.truetype(BOLD, size * ss)
    if spacing:
        cx = x * ss
        for ch in text:
            d.text((cx, y * ss), ch, font=font, fill=255, anchor=anchor)
            cx += font.getlength(ch) + spacing * ss
    else:
        d.text((x * ss, y * ss), text, font=font, fill=255, anchor=anchor)
    return img.reduce(ss)


def cube_mark(w, h, cx, cy, r, tones=None):
    """The cube mark: three rhombi of an isometric cube with a notch."""
    c_top, c_left, c_right = Canvas(w, h, 1, 4), Canvas(w, h, 1, 4), Canvas(w, h, 1, 4)
    dx, dy = r * math.cos(math.radians(30)), r / 2
    top = [(cx, cy - r), (cx + dx, cy - dy), (cx, cy), (cx - dx, cy - dy)]
    left = [(cx - dx, cy - dy), (cx, cy), (cx, cy + r), (cx - dx, cy + dy)]
    right = [(cx, cy), (cx + dx, cy - dy), (cx + dx, cy + dy), (cx, cy + r)]
    gap = r * 0.06
    c_top.poly(top)
    c_left.poly([(x - gap, y + gap) for x, y in left])
    c_right.poly([(x + gap, y + gap) for x, y in right])
    # The notch: a small cube taken out of the top face.
    s = 0.42
    c_top.poly([(cx, cy - r * s * 0.2 - r * s), (cx + dx * s, cy - dy * s - r * s * 0.2),
                (cx, cy - r * s * 0.2), (cx - dx * s, cy - dy * s - r * s * 0.2)], 0)
    if tones is None:
        return [c_top.mask(), c_left.mask(), c_right.mask()]
    return [paint(m, t) for m, t in zip((c_top.mask(), c_left.mask(), c_right.mask()), tones)]


def mark_tones():
    return [(120, 222, 214), TEAL, BLUE]


def tor_q():
    # The maker's mark, white: a slanted bar mark and spaced capitals.
    w, h = 220, 35
    c = Canvas(w, h, 1, 4)
    for i in range(3):
        x = 8 + i * 9
        c.poly([(x, 30), (x + 6, 30), (x + 14, 5), (x + 8, 5)])
    m = text_mask(w, h, MAKER, 22, 48, 18.5, spacing=3)
    return white(_max(c.mask(), m))


def _max(a, b):
    return ImageChops.lighter(a, b)


def logo():
    w, h = 486, 120
    parts = cube_mark(w, h, 62, 60, 46, mark_tones())
    size = 54
    while ImageFont.truetype(BOLD, size).getlength(NAME) > w - 136:
        size -= 1
    word = paint(text_mask(w, h, NAME, size, 128, 58), INK)
    sub = paint(text_mask(w, h, "ANIMATION STUDIO", 15, 131, 96, spacing=2), GREY)
    return layers((w, h), *parts, word, sub)


def load_assets():
    w = h = 150
    bg = Canvas(w, h, 1, 4)
    bg.round_rect(6, 6, 144, 144, 30)
    card = paint(bg.mask(), (30, 40, 58))
    parts = cube_mark(w, h, 75, 75, 50, mark_tones())
    return layers((w, h), card, *parts)


def watermark():
    w, h = 1000, 225
    mark = cube_mark(w, h, 112, 112, 88)
    word = text_mask(w, h, NAME, 118, 236, 112)
    out = mark[0]
    for m in mark[1:] + [word]:
        out = _max(out, m)
    return white(out)


def missing_thumbnail():
    w, h = 240, 180
    y = np.linspace(0, 1, h)[:, None]
    base = np.array([92, 100, 116], float) * (1 - y) + np.array([64, 70, 84], float) * y
    img = np.concatenate([np.repeat(base[:, None, :], w, 1), np.full((h, w, 1), 255.0)], -1)
    out = Image.fromarray(np.round(img).astype(np.uint8), "RGBA")
    icon = paint(glyph("image", 240, 180, 1, size=72, x=84, y=54), (150, 160, 178))
    return Image.alpha_composite(out, icon)


def unknown_pack():
    w = h = 128
    c = Canvas(w, h, 1, 4)
    c.round_rect(0, 0, 128, 128, 10)
    box = paint(c.mask(), (84, 92, 108))
    q = paint(text_mask(w, h, "?", 76, 64, 64, anchor="mm"), (196, 204, 218))
    return layers((w, h), box, q)


def card(w, h, rgb=(44, 52, 68), radius=12):
    c = Canvas(w, h, 1, 4)
    c.round_rect(0, 0, w, h, radius)
    return paint(c.mask(), rgb)


def bench_example(n):
    """Illustrations of the creation bench: point light, spot light, audio,
    path, background, camera; each on its own dark card."""
    w, h = 318, 144
    parts = [card(w, h)]
    floor = Canvas(w, h, 1, 4)
    floor.round_rect(0, 96, w, h, 12)
    floor.rect(0, 96, w, 120)
    parts.append(paint(floor.mask(), (58, 68, 88)))
    if n == 0:
        glow = Canvas(w, h, 1, 4)
        for r, v in ((56, 40), (40, 70), (26, 110)):
            glow.circle(159, 58, r, v)
        parts += [paint(glow.mask(), (255, 214, 120)), paint(glyph("lightbulb", w, h, 1, 48, 135, 34), (255, 236, 170))]
    elif n == 1:
        beam = Canvas(w, h, 1, 4)
        beam.poly([(150, 34), (168, 34), (230, 120), (88, 120)], 90)
        parts += [paint(beam.mask(), (255, 220, 140)), paint(glyph("spotlight", w, h, 1, 48, 135, 4), (255, 236, 170))]
    elif n == 2:
        waves = Canvas(w, h, 1, 4)
        for i, x in enumerate(range(70, 250, 6)):
            a = 8 + 28 * abs(math.sin(i * 0.7)) * (1 - abs(i - 15) / 18)
            waves.rect(x, 68 - a, x + 3, 68 + a)
        parts += [paint(waves.mask(), (120, 200, 255))]
    elif n == 3:
        path = Canvas(w, h, 1, 4)
        pts = [(40 + 240 * t / 60, 100 - 50 * math.sin(t / 60 * math.pi) - 10 * math.sin(t / 8)) for t in range(61)]
        path.polyline(pts, 3)
        for t in (0, 20, 40, 60):
            path.circle(pts[t][0], pts[t][1], 7)
        parts += [paint(path.mask(), (140, 230, 160))]
    elif n == 4:
        sky = Canvas(w, h, 1, 4)
        sky.round_rect(0, 0, w, h, 12)
        sun = Canvas(w, h, 1, 4)
        sun.circle(230, 44, 20)
        hills = Canvas(w, h, 1, 4)
        hills.poly([(0, 110)] + [(x, 96 - 22 * math.sin(x / 40)) for x in range(0, 319, 8)] + [(318, 110)])
        parts = [paint(sky.mask(), (86, 150, 214)), paint(sun.mask(), (255, 222, 120)),
                 paint(hills.mask(), (70, 150, 96)), paint(floor.mask(), (58, 120, 76))]
    else:
        parts += [paint(glyph("camera", w, h, 1, 64, 127, 26), (220, 226, 236))]
        frame = Canvas(w, h, 1, 4)
        frame.rect(70, 14, 248, 16)
        frame.rect(70, 14, 72, 30)
        frame.rect(246, 14, 248, 30)
        parts += [paint(frame.mask(), (160, 170, 186))]
    return layers((w, h), *parts)


def model_editor_picture():
    # A wireframe figure of blocks on a grid.
    w, h = 360, 228
    parts = [card(w, h, (40, 46, 60), 14)]
    grid = Canvas(w, h, 1, 4)
    for i in range(-6, 7):
        grid.segment(180 + i * 24, 150, 180 + i * 40, 220, 1)
    for j, y in enumerate((150, 168, 190, 220)):
        grid.segment(36, y, 324, y, 1)
    parts.append(paint(grid.mask(), (80, 92, 116)))
    for (x, y, r, tones) in ((180, 94, 40, mark_tones()), (120, 150, 22, None), (240, 150, 22, None)):
        parts += cube_mark(w, h, x, y, r, tones or [(200, 206, 220), (150, 160, 178), (110, 120, 140)])
    return layers((w, h), *parts)


def splash():
    w = h = 240
    y, x = np.mgrid[0:h, 0:w] / 240.0
    t = np.clip(0.6 * x + 0.4 * y, 0, 1)[..., None]
    rgb = np.array(TEAL, float) * (1 - t) + np.array(BLUE, float) * t
    img = Image.fromarray(np.concatenate([np.round(rgb), np.full((h, w, 1), 255.0)], -1).astype(np.uint8), "RGBA")
    marks = cube_mark(w, h, 120, 120, 70, [(255, 255, 255), (224, 240, 248), (196, 220, 240)])
    return layers((w, h), img, *marks)


def bench_placeholder():
    return white(glyph("wrench", 86, 86, 1, 72, 7, 7))


def pattern(side, theme):
    """4 x 13 blocky strip (drawn 80 times larger without filtering)."""
    light = [(222, 236, 240), (200, 226, 232), (178, 212, 226), (236, 244, 246)]
    dark = [(36, 44, 58), (44, 56, 74), (30, 38, 50), (52, 66, 86)]
    pal = light if theme == 0 else dark
    rng = np.random.default_rng(121 if side == "left" else 122)
    img = np.zeros((13, 4, 4), np.uint8)
    for y in range(13):
        for x in range(4):
            # Denser colour toward the outer edge of the window.
            edge = x if side == "left" else 3 - x
            k = int(rng.integers(0, 4)) if rng.random() > edge * 0.2 else 3 * (theme == 0)
            img[y, x] = pal[k] + (255,)
    return Image.fromarray(img, "RGBA")
