"""Data textures: computed pictures the renderer samples (noise, neutral maps,
ramps, stars, the hue strip) and the UV map templates saved for the user.
Each function returns an RGBA image at 1x; none of these has a 4x sheet."""
import colorsys
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont

LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def _toroidal_gaussian(n, sigma=1.9):
    d = np.minimum(np.arange(n), n - np.arange(n)).astype(np.float64)
    g = np.exp(-(d[:, None] ** 2 + d[None, :] ** 2) / (2 * sigma * sigma))
    # Tiled twice in each direction so that the kernel centred on any pixel
    # is one slice (no copies per update).
    return np.tile(g, (2, 2))


def void_and_cluster(n, seed):
    """Ranks 0..n*n-1 of a tileable blue-noise pattern (void-and-cluster)."""
    rng = np.random.default_rng(seed)
    kernel = _toroidal_gaussian(n)
    total = n * n

    def splat(energy, y, x, sign):
        energy += sign * kernel[n - y:2 * n - y, n - x:2 * n - x]

    # Initial binary pattern: about a tenth of the pixels, relaxed until
    # the tightest cluster and the largest void coincide.
    ones = np.zeros((n, n), bool)
    count = total // 10
    ones.flat[rng.choice(total, count, replace=False)] = True
    energy = np.zeros((n, n))
    for y, x in zip(*np.nonzero(ones)):
        splat(energy, y, x, 1)
    for _ in range(4 * total):
        c = np.argmax(np.where(ones, energy, -np.inf))
        cy, cx = divmod(int(c), n)
        ones[cy, cx] = False
        splat(energy, cy, cx, -1)
        v = np.argmin(np.where(ones, np.inf, energy))
        vy, vx = divmod(int(v), n)
        if (vy, vx) == (cy, cx):
            ones[cy, cx] = True
            splat(energy, cy, cx, 1)
            break
        ones[vy, vx] = True
        splat(energy, vy, vx, 1)

    rank = np.zeros((n, n), np.int64)
    # Phase 1: remove the tightest clusters of the initial pattern.
    proto, e = ones.copy(), energy.copy()
    for r in range(count - 1, -1, -1):
        c = np.argmax(np.where(proto, e, -np.inf))
        cy, cx = divmod(int(c), n)
        proto[cy, cx] = False
        splat(e, cy, cx, -1)
        rank[cy, cx] = r
    # Phases 2 and 3: fill the largest voids.
    for r in range(count, total):
        v = np.argmin(np.where(ones, np.inf, energy))
        vy, vx = divmod(int(v), n)
        ones[vy, vx] = True
        splat(energy, vy, vx, 1)
        rank[vy, vx] = r
    return rank


def blue_noise_channel(seed, n=128):
    rank = void_and_cluster(n, seed)
    # Uniform: each of the 256 levels n*n/256 times.
    return (rank * 256 // (n * n)).astype(np.uint8)


def blue_noise(channels):
    rgb = np.stack(channels + [np.full_like(channels[0], 255)], axis=-1)
    return Image.fromarray(rgb, "RGBA")


def flat(w, h, rgba):
    return Image.new("RGBA", (w, h), rgba)


def fog():
    ys = (np.arange(256) + 0.5) / 256
    a = np.round(ys * ys * (3 - 2 * ys) * 255).astype(np.uint8)
    img = np.zeros((256, 1, 4), np.uint8)
    img[..., :3] = 255
    img[:, 0, 3] = a
    return Image.fromarray(img, "RGBA")


def stars(n=256, seed=88):
    rng = np.random.default_rng(seed)
    sky = np.zeros((n, n), np.float64)
    count = 420
    xs, ys = rng.integers(0, n, count), rng.integers(0, n, count)
    brightness = rng.random(count) ** 2.2
    for x, y, b in zip(xs, ys, brightness):
        sky[y, x] = max(sky[y, x], 0.25 + 0.75 * b)
        if b > 0.8:
            # A few bright stars with a soft cross, wrapped at the edges.
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                sky[(y + dy) % n, (x + dx) % n] = max(sky[(y + dy) % n, (x + dx) % n], 0.3 * b)
    v = np.round(sky * 255).astype(np.uint8)
    return Image.fromarray(np.stack([v, v, v, np.full_like(v, 255)], -1), "RGBA")


def hue_strip():
    img = np.zeros((16, 176, 4), np.uint8)
    for x in range(176):
        h = min(max(x - 8, 0), 160) / 160.0
        r, g, b = colorsys.hsv_to_rgb(h % 1.0, 1, 1)
        img[:, x] = (round(r * 255), round(g * 255), round(b * 255), 255)
    return Image.fromarray(img, "RGBA")


def colorpicker_square():
    # Saturation to the right, value upward, at hue 0 (unused picture).
    x = (np.arange(192) + 0.5) / 192
    y = 1 - (np.arange(192) + 0.5) / 192
    sat, val = np.meshgrid(x, y)
    r = val
    g = b = val * (1 - sat)
    rgb = np.round(np.stack([r, g, b], -1) * 255).astype(np.uint8)
    return Image.fromarray(np.concatenate([rgb, np.full((192, 192, 1), 255, np.uint8)], -1), "RGBA")


# Template colours: a light sheet with dark lines, readable when printed
# or painted over.
PAPER, LINE, FACE, TEXT = (236, 238, 242, 255), (70, 78, 92, 255), (214, 220, 230, 255), (40, 46, 58, 255)


def _label(d, x, y, text, size=11):
    font = ImageFont.truetype(LABEL_FONT, size)
    d.text((x, y), text, font=font, fill=TEXT, anchor="mm")


def _cell(d, x0, y0, x1, y1, label, note=""):
    d.rectangle([x0, y0, x1 - 1, y1 - 1], fill=FACE, outline=LINE)
    for i in range(1, 4):
        gx = x0 + (x1 - x0) * i // 4
        gy = y0 + (y1 - y0) * i // 4
        d.line([gx, y0 + 1, gx, y1 - 2], fill=(190, 198, 210, 255))
        d.line([x0 + 1, gy, x1 - 2, gy], fill=(190, 198, 210, 255))
    if note:
        _label(d, (x0 + x1) / 2, (y0 + y1) / 2 - 6, label)
        _label(d, (x0 + x1) / 2, (y0 + y1) / 2 + 8, note, 8)
    else:
        _label(d, (x0 + x1) / 2, (y0 + y1) / 2, label)


def _cap(d, cx, cy, label):
    d.ellipse([cx - 32, cy - 32, cx + 31, cy + 31], fill=FACE, outline=LINE)
    d.line([cx - 31, cy, cx + 30, cy], fill=(190, 198, 210, 255))
    d.line([cx, cy - 31, cx, cy + 30], fill=(190, 198, 210, 255))
    _label(d, cx, cy, label)


def map_cube():
    img = Image.new("RGBA", (192, 128), PAPER)
    d = ImageDraw.Draw(img)
    names = [[("+Y", ""), ("-X", ""), ("+X", "")], [("-Y", ""), ("+Z", "TOP"), ("-Z", "BOTTOM")]]
    for row in range(2):
        for col in range(3):
            _cell(d, col * 64, row * 64, col * 64 + 64, row * 64 + 64, *names[row][col])
    return img


def map_cone():
    img = Image.new("RGBA", (128, 64), PAPER)
    d = ImageDraw.Draw(img)
    _cell(d, 0, 0, 64, 64, "SIDE")
    _cap(d, 96, 32, "BASE")
    return img


def map_cylinder():
    img = Image.new("RGBA", (192, 64), PAPER)
    d = ImageDraw.Draw(img)
    _cell(d, 0, 0, 64, 64, "SIDE")
    _cap(d, 96, 32, "TOP")
    _cap(d, 160, 32, "BASE")
    return img
