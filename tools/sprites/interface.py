"""The interface sprites: white masks tinted by the drawing colour, drawn from
vectors at the asked scale. Each function takes the frame number and the
scale and returns an 8-bit mask of the frame's size times the scale."""
import math

import numpy as np

from raster import Canvas, field


def _solid(w, h, s):
    c = Canvas(w, h, s)
    c.rect(0, 0, w, h)
    return c.mask()


def arrow_turning(size, frames, a0, a1):
    """An arrow (shaft and head) turning from angle a0 to a1 (degrees, y down)."""
    def draw(n, s):
        c = Canvas(size, size, s)
        a = math.radians(a0 + (a1 - a0) * n / (frames - 1))
        cx = cy = size / 2
        L = size * 0.32
        ux, uy = math.cos(a), math.sin(a)
        px, py = -uy, ux
        tail = (cx - ux * L, cy - uy * L)
        tip = (cx + ux * L, cy + uy * L)
        head = size * 0.2
        c.segment(tail[0], tail[1], tip[0] - ux * head * 0.6, tip[1] - uy * head * 0.6, 2, cap="butt")
        c.poly([tip, (tip[0] - ux * head + px * head * 0.8, tip[1] - uy * head + py * head * 0.8),
                (tip[0] - ux * head - px * head * 0.8, tip[1] - uy * head - py * head * 0.8)])
        return c.mask()
    return draw


def chevron(n, s):
    # Closed (pointing right) at frame 0, open (pointing down) at frame 14.
    c = Canvas(24, 24, s)
    a = math.radians(90 * n / 14)
    def rot(x, y):
        return (12 + x * math.cos(a) - y * math.sin(a), 12 + x * math.sin(a) + y * math.cos(a))
    c.polyline([rot(-2.5, -5), rot(2.5, 0), rot(-2.5, 5)], 2)
    return c.mask()


def checkbox(n, s):
    c = Canvas(18, 18, s)
    c.round_rect(2, 2, 16, 16, 2.5)
    if n < 2:
        width = 1.5 if n == 0 else 2
        c.round_rect(2 + width, 2 + width, 16 - width, 16 - width, max(0.5, 2.5 - width), 0)
        return c.mask()
    c.polyline([(5.5, 9), (8, 11.5), (12.5, 6.5)], 2, v=0)
    return c.mask()


def tick(n, s):
    c = Canvas(13, 10, s)
    c.polyline([(1.5, 5), (4.8, 8.2), (11.5, 1.5)], 2)
    return c.mask()


def circle24(n, s):
    c = Canvas(30, 30, s)
    c.circle(15, 15, 12)
    return c.mask()


def circle96(n, s):
    c = Canvas(98, 98, s)
    c.ring(49, 49, 48, 1.5)
    return c.mask()


def connect(height):
    mid = height // 2

    def draw(n, s):
        c = Canvas(20, height, s)
        if n == 0:
            c.rect(2, 0, 3, height)
        elif n == 1:
            c.rect(2, 0, 3, height)
            c.rect(3, mid, 12, mid + 1)
        elif n == 2:
            c.rect(2, 0, 3, mid + 1)
            c.rect(3, mid, 12, mid + 1)
        else:
            c.rect(2, mid, 10, mid + 1)
        return c.mask()
    return draw


def control_dial(n, s):
    c = Canvas(68, 68, s)
    c.ring(34, 34, 31, 2)
    for i in range(24):
        a = math.radians(15 * i)
        r0 = 25 if i % 6 == 0 else 27
        c.segment(34 + r0 * math.cos(a), 34 + r0 * math.sin(a), 34 + 29 * math.cos(a), 34 + 29 * math.sin(a),
                  2 if i % 6 == 0 else 1, cap="butt")
    return c.mask()


def dial_dash(n, s):
    # Points toward -45 degrees (counter-clockwise angles, y down): lower right.
    c = Canvas(136, 136, s)
    u = math.sqrt(0.5)
    c.segment(68 + 40 * u, 68 + 40 * u, 68 + 58 * u, 68 + 58 * u, 8)
    return c.mask()


def dropshadow(n, s):
    # Opaque from 16 px inside the picture's border, fading to 0 at the border,
    # with rounded corners; the middle row and column (27) are stretched.
    def fn(x, y):
        inner0, inner1, r = 16.0, 39.0, 6.0
        qx = np.maximum(np.maximum(inner0 + r - x, x - (inner1 - r)), 0)
        qy = np.maximum(np.maximum(inner0 + r - y, y - (inner1 - r)), 0)
        d = np.sqrt(qx * qx + qy * qy) - r
        t = np.clip(d / 16.0, 0, 1)
        return (1 - t) ** 2 * (1 - t * t)
    return field(55, 55, s, fn)


def handle(n, s):
    c = Canvas(4, 2, s)
    c.rect(0.5, 0, 3.5, 2)
    return c.mask()


def head(n, s):
    c = Canvas(8, 8, s)
    c.rect(1, 1, 7, 7)
    eyes = {0: (2, 4), 1: (3, 4), 2: (2, 3)}[n]
    c.rect(eyes[0], 3, eyes[0] + 1, 4, 0)
    c.rect(eyes[1] + 1, 3, eyes[1] + 2, 4, 0)
    c.rect(3, 5, 5, 6, 90)
    return c.mask()


def marker(n, s):
    c = Canvas(4, 10, s)
    c.poly([(0, 0), (4, 0), (4, 6), (2, 10), (0, 6)])
    return c.mask()


def marker_playback(n, s):
    c = Canvas(8, 10, s)
    c.poly([(0, 1), (1, 0), (7, 0), (8, 1), (8, 5), (4, 10), (0, 5)])
    return c.mask()


def marker_region(n, s):
    c = Canvas(11, 32, s)
    if n == 0:
        c.poly([(11, 0), (11, 20), (2, 12), (2, 1), (3, 0)])
    else:
        c.poly([(0, 0), (8, 0), (9, 1), (9, 12), (0, 20)])
    return c.mask()


def marker_stripe(n, s):
    c = Canvas(2, 32, s)
    for y in range(0, 32, 8):
        c.rect(0, y, 2, y + 4)
    return c.mask()


def radiobutton(n, s):
    c = Canvas(20, 20, s)
    c.ring(10, 10, 7.25, 1.5 if n == 0 else 2)
    if n == 2:
        c.circle(10, 10, 3.5)
    return c.mask()


def radio_hover(n, s):
    c = Canvas(24, 24, s)
    c.circle(12, 12, 11)
    return c.mask()


def rounded2(n, s):
    # A quarter disc of radius 2 about the bottom-right corner.
    c = Canvas(2, 2, s)
    c.circle(2, 2, 2)
    return c.mask()


def selection_outline(n, s):
    c = Canvas(1, 64, s)
    for y in range(0, 64, 8):
        c.rect(0, y, 1, y + 4)
    return c.mask()


def tooltip_arrow(n, s):
    c = Canvas(14, 8, s)
    if n == 0:
        c.poly([(0, 8), (7, 1), (14, 8)])
    elif n == 1:
        c.polyline([(0, 8), (7, 1), (14, 8)], 1, cap="butt")
        c.circle(7, 1, 0.5)
    elif n == 2:
        c.poly([(0, 8), (0, 1), (7, 8)])
    else:
        c.rect(0, 1, 1, 8)
        c.segment(0.5, 1, 7.5, 8, 1, cap="butt")
    return c.mask()


MASKS = {
    "spr_16": lambda n, s: _solid(16, 16, s),
    "spr_shape": lambda n, s: _solid(16, 16, s),
    "spr_arrow_ani": arrow_turning(20, 15, 0, 90),
    "spr_arrow_small_ani": arrow_turning(24, 16, 0, 90),
    "spr_arrow_up_down_ani": arrow_turning(20, 17, -90, 90),
    "spr_checkbox": checkbox,
    "spr_checkbox_tick": tick,
    "spr_chevron_ani": chevron,
    "spr_circle_24": circle24,
    "spr_circle_96": circle96,
    "spr_connect": connect(24),
    "spr_connect_compact": connect(20),
    "spr_control_dial": control_dial,
    "spr_dial_dash": dial_dash,
    "spr_dropshadow": dropshadow,
    "spr_handle": handle,
    "spr_head": head,
    "spr_marker": marker,
    "spr_marker_playback": marker_playback,
    "spr_marker_region": marker_region,
    "spr_marker_stripe": marker_stripe,
    "spr_radiobutton": radiobutton,
    "spr_radiobutton_hover": radio_hover,
    "spr_rounded_2": rounded2,
    "spr_selection_outline": selection_outline,
    "spr_tooltip_arrow": tooltip_arrow,
}
