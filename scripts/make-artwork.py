#!/usr/bin/env python3
"""Draws the kiosk's own artwork into data/BackgroundPics.

Standard library only: shapes are signed-distance functions rendered with one
anti-aliased sample per pixel, and the PNG files are written with zlib, so the
output is byte-for-byte the same on every run.

Add a picture by writing a function that draws onto a Canvas and listing it in
PICTURES with its file name and size. Run:  scripts/make-artwork.py [names...]
"""

import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "BackgroundPics")


# ---------------------------------------------------------------- colours

def rgb(hex_text, alpha=255):
    v = int(hex_text.lstrip("#"), 16)
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255, alpha)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


def vertical(top_colour, bottom_colour, y0, y1):
    """A colour function: a vertical gradient between y0 and y1."""
    span = max(1.0, y1 - y0)
    return lambda x, y: mix(top_colour, bottom_colour, min(1.0, max(0.0, (y - y0) / span)))


# ---------------------------------------------------------------- shapes (signed distance, < 0 inside)

def rounded_rect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return sdf, (x0, y0, x1, y1)


def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def segment(ax, ay, bx, by, width):
    r = width / 2
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1.0

    def sdf(x, y):
        t = min(1.0, max(0.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return sdf, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r)


def polygon(points):
    n = len(points)

    def sdf(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            t = min(1.0, max(0.0, ((x - ax) * ex + (y - ay) * ey) / ((ex * ex + ey * ey) or 1.0)))
            d = min(d, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-12):
                inside = not inside
        return -d if inside else d
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return sdf, (min(xs), min(ys), max(xs), max(ys))


def union(*shapes):
    fns = [s[0] for s in shapes]
    boxes = [s[1] for s in shapes]
    box = (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))
    return (lambda x, y: min(f(x, y) for f in fns)), box


def outline(shape, width):
    """The band of the given width centred on a shape's edge."""
    fn, (x0, y0, x1, y1) = shape
    h = width / 2
    return (lambda x, y: abs(fn(x, y)) - h), (x0 - h, y0 - h, x1 + h, y1 + h)


def polyline(points, width):
    return union(*(segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)))


def arc(cx, cy, rx, ry, start_deg, end_deg, steps=24):
    return [(cx + rx * math.cos(math.radians(start_deg + (end_deg - start_deg) * i / steps)),
             cy + ry * math.sin(math.radians(start_deg + (end_deg - start_deg) * i / steps)))
            for i in range(steps + 1)]


# ---------------------------------------------------------------- stroke letters (unit box, y down)

GLYPHS = {
    "A": [[(0, 1), (0.5, 0), (1, 1)], [(0.22, 0.62), (0.78, 0.62)]],
    "B": [[(0, 0), (0, 1)], [(0, 0)] + arc(0.55, 0.25, 0.4, 0.25, -90, 90, 12) + [(0, 0.5)],
          [(0, 0.5)] + arc(0.55, 0.75, 0.45, 0.25, -90, 90, 12) + [(0, 1)]],
    "C": [arc(0.55, 0.5, 0.5, 0.5, 40, 320)],
}


def stroke_text(text, x, y, height, width):
    """Shapes of a text in stroke letters; letters are 0.7 x height wide."""
    letter_w, gap = height * 0.7, height * 0.25
    shapes = []
    for i, ch in enumerate(text):
        ox = x + i * (letter_w + gap)
        for line in GLYPHS[ch]:
            shapes.append(polyline([(ox + px * letter_w, y + py * height) for px, py in line], width))
    return union(*shapes)


def text_width(text, height):
    return len(text) * height * 0.7 + (len(text) - 1) * height * 0.25


# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(background) * (width * height))

    def fill(self, shape, colour):
        """Paints a shape with a colour (RGBA tuple, or function of x, y)."""
        fn, (bx0, by0, bx1, by1) = shape
        colour_at = colour if callable(colour) else (lambda x, y: colour)
        px = self.pixels
        for y in range(max(0, int(by0) - 1), min(self.height, int(math.ceil(by1)) + 1)):
            cy = y + 0.5
            for x in range(max(0, int(bx0) - 1), min(self.width, int(math.ceil(bx1)) + 1)):
                coverage = 0.5 - fn(x + 0.5, cy)
                if coverage <= 0:
                    continue
                r, g, b, a = colour_at(x + 0.5, cy)
                sa = a / 255 * min(1.0, coverage)
                i = (y * self.width + x) * 4
                da = px[i + 3] / 255
                oa = sa + da * (1 - sa)
                if oa <= 0:
                    continue
                for c, s in enumerate((r, g, b)):
                    px[i + c] = round((s * sa + px[i + c] * da * (1 - sa)) / oa)
                px[i + 3] = round(oa * 255)

    def fill_rows(self, colour_of_row):
        """Fills the whole canvas, one colour per row (fast, for backgrounds)."""
        for y in range(self.height):
            i = y * self.width * 4
            self.pixels[i:i + self.width * 4] = bytes(colour_of_row(y)) * self.width

    def png(self):
        rows = b"".join(b"\x00" + bytes(self.pixels[y * self.width * 4:(y + 1) * self.width * 4])
                        for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- message forms

BUBBLE_TAIL = 38
WHITE = rgb("#ffffff")


def speech_bubble(c):
    """Dark-blue rounded panel with a white outline and a tail at the bottom left."""
    w, h = c.width, c.height
    body_bottom = h - BUBBLE_TAIL
    body = rounded_rect(4, 4, w - 4, body_bottom, 36)
    tail = polygon([(120, body_bottom - 20), (200, body_bottom - 20), (110, h - 4)])
    bubble = union(body, tail)
    c.fill(bubble, vertical(rgb("#23497f"), rgb("#0d2247"), 4, body_bottom))
    c.fill(outline(bubble, 4), WHITE)


def square_button(c, top_colour, bottom_colour):
    s = c.width
    c.fill(rounded_rect(2, 2, s - 2, s - 2, s * 0.16), vertical(top_colour, bottom_colour, 2, s - 2))
    c.fill(outline(rounded_rect(2, 2, s - 2, s - 2, s * 0.16), 2), rgb("#ffffff", 160))


def tick(c):
    square_button(c, rgb("#4cc25a"), rgb("#23862f"))
    s = c.width
    c.fill(polyline([(0.24 * s, 0.52 * s), (0.43 * s, 0.71 * s), (0.77 * s, 0.30 * s)], 0.12 * s), WHITE)


def cross(c):
    square_button(c, rgb("#e2524a"), rgb("#a5221b"))
    s = c.width
    c.fill(union(segment(0.28 * s, 0.28 * s, 0.72 * s, 0.72 * s, 0.12 * s),
                 segment(0.72 * s, 0.28 * s, 0.28 * s, 0.72 * s, 0.12 * s)), WHITE)


def information(c):
    s = c.width
    c.fill(circle(s / 2, s / 2, s / 2 - 3), vertical(rgb("#4a8fe0"), rgb("#1b4f9c"), 0, s))
    c.fill(outline(circle(s / 2, s / 2, s / 2 - 3), 3), WHITE)
    c.fill(circle(s / 2, s * 0.29, s * 0.075), WHITE)
    c.fill(rounded_rect(s * 0.43, s * 0.42, s * 0.57, s * 0.78, s * 0.05), WHITE)


def hourglass(c):
    s = c.width
    frame = rgb("#d9a55b")
    glass = rgb("#dff1ff", 120)
    sand = rgb("#f2c94c")
    top, bottom, left, right, neck = 0.14 * s, 0.86 * s, 0.24 * s, 0.76 * s, s / 2
    bulb = polygon([(left, top), (right, top), (neck + 0.04 * s, neck), (right, bottom),
                    (left, bottom), (neck - 0.04 * s, neck)])
    c.fill(bulb, glass)
    c.fill(polygon([(0.36 * s, 0.34 * s), (0.64 * s, 0.34 * s), (neck, 0.48 * s)]), sand)
    c.fill(polygon([(neck, 0.66 * s), (0.70 * s, bottom - 0.02 * s), (0.30 * s, bottom - 0.02 * s)]), sand)
    c.fill(segment(neck, 0.48 * s, neck, bottom - 0.04 * s, 0.02 * s), sand)
    c.fill(outline(bulb, 0.03 * s), WHITE)
    for y in (top - 0.05 * s, bottom + 0.05 * s):
        c.fill(rounded_rect(0.14 * s, y - 0.05 * s, 0.86 * s, y + 0.05 * s, 0.03 * s), frame)


# ---------------------------------------------------------------- on-screen keyboard

KEY_UP = (rgb("#fbfbfb"), rgb("#dcdfe4"))
KEY_DOWN = (rgb("#a9adb3"), rgb("#8c9096"))
SYMBOL = rgb("#2b2f36")


def key(c, colours):
    w, h = c.width, c.height
    shape = rounded_rect(3, 3, w - 3, h - 3, 12)
    c.fill(rounded_rect(3, 6, w - 3, h - 1, 12), rgb("#000000", 60))
    c.fill(shape, vertical(*colours, 3, h - 3))
    c.fill(outline(shape, 2), rgb("#7d838c"))


def arrow_left(x0, x1, y, head, width):
    return union(segment(x0, y, x1, y, width), polyline([(x0 + head, y - head), (x0, y), (x0 + head, y + head)], width))


def backspace_symbol(c):
    w, h = c.width, c.height
    c.fill(arrow_left(w * 0.28, w * 0.72, h / 2, 16, 7), SYMBOL)


def tab_symbol(c):
    w, h = c.width, c.height
    y = h / 2
    c.fill(union(segment(w * 0.28, y, w * 0.68, y, 7),
                 polyline([(w * 0.68 - 16, y - 16), (w * 0.68, y), (w * 0.68 - 16, y + 16)], 7),
                 segment(w * 0.72, y - 18, w * 0.72, y + 18, 7)), SYMBOL)


def caps_symbol(c):
    w, h = c.width, c.height
    cx = w * 0.27
    c.fill(outline(polygon([(cx, 22), (cx + 22, 46), (cx + 10, 46), (cx + 10, 70),
                            (cx - 10, 70), (cx - 10, 46), (cx - 22, 46)]), 4), SYMBOL)
    c.fill(stroke_text("ABC", w * 0.44, 36, 28, 4), SYMBOL)


def enter_symbol(c):
    w, h = c.width, c.height
    x_right, y = w * 0.70, h * 0.60
    c.fill(union(segment(x_right, h * 0.28, x_right, y, 7), arrow_left(w * 0.30, x_right, y, 16, 7)), SYMBOL)


def keyboard_key(colours, symbol=None):
    def draw(c):
        key(c, colours)
        if symbol:
            symbol(c)
    return draw


def screen_background(c):
    top, bottom = rgb("#e9eef5"), rgb("#b8c6d9")
    c.fill_rows(lambda y: mix(top, bottom, y / (c.height - 1)))


# ---------------------------------------------------------------- touch scroller

def scroller_track(c):
    c.fill(rounded_rect(0, 0, c.width, c.height, c.width / 2), rgb("#b4bac3"))


def scroller_nub(c):
    w, h = c.width, c.height
    capsule = rounded_rect(1.5, 1.5, w - 1.5, h - 1.5, w / 2 - 1.5)
    c.fill(capsule, WHITE)
    c.fill(outline(capsule, 2), rgb("#7d838c"))
    mid = w / 2
    c.fill(polygon([(mid, 14), (mid + 8, 26), (mid - 8, 26)]), SYMBOL)
    c.fill(polygon([(mid, h - 14), (mid - 8, h - 26), (mid + 8, h - 26)]), SYMBOL)


# ---------------------------------------------------------------- login screen

HOT_LIGHT = rgb("#0066cc")


def intersect(a, b):
    """The part of shape a inside shape b."""
    fa, box = a
    fb = b[0]
    return (lambda x, y: max(fa(x, y), fb(x, y))), box


def member_panel(c):
    w, h = c.width, c.height
    panel = rounded_rect(3, 3, w - 3, h - 3, 28)
    c.fill(rounded_rect(3, 9, w - 3, h, 28), rgb("#000000", 40))
    c.fill(panel, vertical(rgb("#ffffff", 235), rgb("#e4ebf4", 235), 3, h - 3))
    c.fill(outline(panel, 3), rgb("#8aa4c8"))


def text_box(edge_colour, glow):
    def draw(c):
        w, h = c.width, c.height
        if glow:
            c.fill(rounded_rect(2, 2, w - 2, h - 2, 22), rgb("#4da3ff", 110))
        box = rounded_rect(10, 10, w - 10, h - 10, 16)
        c.fill(box, WHITE)
        c.fill(outline(box, 3), edge_colour)
    return draw


def round_button(colours, symbol):
    def draw(c):
        s = c.width
        disc = circle(s / 2, s / 2, s / 2 - 3)
        c.fill(circle(s / 2, s / 2 + 3, s / 2 - 3), rgb("#000000", 50))
        c.fill(disc, vertical(*colours, 0, s))
        c.fill(outline(disc, 3), WHITE)
        symbol(c)
    return draw


def login_arrow(c):
    s = c.width
    c.fill(union(segment(0.26 * s, 0.5 * s, 0.70 * s, 0.5 * s, 0.1 * s),
                 polyline([(0.52 * s, 0.30 * s), (0.72 * s, 0.5 * s), (0.52 * s, 0.70 * s)], 0.1 * s)), WHITE)


def person_plus(c):
    s = c.width
    c.fill(circle(0.42 * s, 0.36 * s, 0.13 * s), WHITE)
    c.fill(intersect(circle(0.42 * s, 0.80 * s, 0.25 * s), rounded_rect(0, 0, s, 0.76 * s, 1)), WHITE)
    c.fill(union(segment(0.74 * s, 0.30 * s, 0.74 * s, 0.54 * s, 0.07 * s),
                 segment(0.62 * s, 0.42 * s, 0.86 * s, 0.42 * s, 0.07 * s)), WHITE)


def question_mark(c):
    s = c.width
    c.fill(union(polyline(arc(0.5 * s, 0.38 * s, 0.15 * s, 0.14 * s, 180, 405, 16) + [(0.5 * s, 0.60 * s)], 0.09 * s)), WHITE)
    c.fill(circle(0.5 * s, 0.75 * s, 0.055 * s), WHITE)


def close_cross(c):
    s = c.width
    c.fill(union(segment(0.33 * s, 0.33 * s, 0.67 * s, 0.67 * s, 0.1 * s),
                 segment(0.67 * s, 0.33 * s, 0.33 * s, 0.67 * s, 0.1 * s)), WHITE)


BLUE_BUTTON = (rgb("#3f8ee6"), rgb("#0b4f9e"))
BLUE_PRESSED = (rgb("#1f5fa8"), rgb("#0a3566"))
GREEN_BUTTON = (rgb("#4cc25a"), rgb("#23862f"))
ORANGE_BUTTON = (rgb("#f0a23b"), rgb("#c46a0c"))


def corner_decoration(c):
    w, h = c.width, c.height
    for i, colour in enumerate(("#0b4f9e", "#3f8ee6", "#9cc7f4")):
        r = h * (1.1 - 0.28 * i)
        c.fill(circle(w + 20, h + 40, r), rgb(colour, 160))


def banner(c):
    w, h = c.width, c.height
    c.fill(rounded_rect(2, 14, w - 2, h - 14, (h - 28) / 2), vertical(rgb("#3f8ee6", 200), rgb("#0b4f9e", 200), 14, h - 14))
    for x in range(40, w - 40, 60):
        c.fill(circle(x, h / 2, 4), rgb("#ffffff", 140))


def no_reader(c):
    w, h = c.width, c.height
    reader = rounded_rect(14, 18, w - 14, h - 8, 8)
    c.fill(reader, rgb("#5f6670"))
    c.fill(rounded_rect(24, 8, w - 24, 34, 4), rgb("#e8ecf1"))
    c.fill(outline(circle(w / 2, h / 2 + 6, 24), 5), rgb("#e2524a"))
    c.fill(segment(w / 2 - 17, h / 2 + 23, w / 2 + 17, h / 2 - 11, 5), rgb("#e2524a"))


# ---------------------------------------------------------------- language flags

FLAG_W, FLAG_H, FLAG_TOP = 60, 40, 12


def flag_area(x0=0.0, y0=0.0, x1=1.0, y1=1.0):
    """A rectangle in flag units (0..1 across, 0..1 down) on the 64 x 64 canvas."""
    left = 2
    return rounded_rect(left + x0 * FLAG_W, FLAG_TOP + y0 * FLAG_H, left + x1 * FLAG_W, FLAG_TOP + y1 * FLAG_H, 0.01)


def at(fx, fy):
    return 2 + fx * FLAG_W, FLAG_TOP + fy * FLAG_H


def stripes(colours, horizontal=True, weights=None):
    weights = weights or [1] * len(colours)
    total = sum(weights)

    def draw(c):
        start = 0
        for colour, weight in zip(colours, weights):
            end = start + weight / total
            c.fill(flag_area(0, start, 1, end) if horizontal else flag_area(start, 0, end, 1), rgb(colour))
            start = end
    return draw


def nordic_cross(field, cross, inner=None):
    def draw(c):
        c.fill(flag_area(), rgb(field))
        widths = [(cross, 0.25)] + ([(inner, 0.12)] if inner else [])
        for colour, t in widths:
            tx = t * FLAG_H / FLAG_W
            c.fill(flag_area(0.36 - tx / 2, 0, 0.36 + tx / 2, 1), rgb(colour))
            c.fill(flag_area(0, 0.5 - t / 2, 1, 0.5 + t / 2), rgb(colour))
    return draw


def united_kingdom(c):
    c.fill(flag_area(), rgb("#012169"))
    field = flag_area()
    corners = [(at(0, 0), at(1, 1)), (at(1, 0), at(0, 1))]
    for (a, b) in corners:
        c.fill(intersect(segment(*a, *b, 8), field), WHITE)
    for (a, b) in corners:
        c.fill(intersect(segment(*a, *b, 3), field), rgb("#c8102e"))
    c.fill(flag_area(0.42, 0, 0.58, 1), WHITE)
    c.fill(flag_area(0, 0.33, 1, 0.67), WHITE)
    c.fill(flag_area(0.45, 0, 0.55, 1), rgb("#c8102e"))
    c.fill(flag_area(0, 0.40, 1, 0.60), rgb("#c8102e"))


def united_states(c):
    stripes(["#b22234", "#ffffff"] * 6 + ["#b22234"])(c)
    c.fill(flag_area(0, 0, 0.4, 7 / 13), rgb("#3c3b6e"))
    for row in range(4):
        for col in range(5 if row % 2 == 0 else 4):
            x, y = at(0.04 + col * 0.08 + (0.04 if row % 2 else 0), 0.07 + row * 0.13)
            c.fill(circle(x, y, 1.1), WHITE)


def star(cx, cy, r, turn=0.0):
    points = []
    for i in range(10):
        radius = r if i % 2 == 0 else r * 0.4
        angle = math.radians(-90 + turn + i * 36)
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return polygon(points)


def china(c):
    c.fill(flag_area(), rgb("#de2910"))
    c.fill(star(*at(0.17, 0.27), 7), rgb("#ffde00"))
    for fx, fy in ((0.33, 0.1), (0.4, 0.2), (0.4, 0.35), (0.33, 0.45)):
        c.fill(star(*at(fx, fy), 2.2, 20), rgb("#ffde00"))


def japan(c):
    c.fill(flag_area(), WHITE)
    c.fill(circle(*at(0.5, 0.5), 12), rgb("#bc002d"))
    c.fill(outline(flag_area(), 1), rgb("#c9ced6"))


def korea(c):
    c.fill(flag_area(), WHITE)
    cx, cy = at(0.5, 0.5)
    r = 10
    disc = circle(cx, cy, r)
    c.fill(intersect(disc, rounded_rect(cx - r, cy - r, cx + r, cy, 0.01)), rgb("#cd2e3a"))
    c.fill(intersect(disc, rounded_rect(cx - r, cy, cx + r, cy + r, 0.01)), rgb("#0047a0"))
    c.fill(circle(cx - r / 2, cy, r / 2), rgb("#cd2e3a"))
    c.fill(circle(cx + r / 2, cy, r / 2), rgb("#0047a0"))
    for fx, fy, angle in ((0.17, 0.2, 1), (0.83, 0.8, 1), (0.83, 0.2, -1), (0.17, 0.8, -1)):
        x, y = at(fx, fy)
        for k in (-3, 0, 3):
            dx, dy = 4 * angle, -4
            ox, oy = k * 0.8 * angle, k * 0.8
            c.fill(segment(x - dx + ox, y - dy + oy, x + dx + ox, y + dy + oy, 1.6), rgb("#000000"))
    c.fill(outline(flag_area(), 1), rgb("#c9ced6"))


def portugal(c):
    stripes(["#046a38", "#da291c"], horizontal=False, weights=[2, 3])(c)
    c.fill(circle(*at(0.4, 0.5), 8), rgb("#ffe900"))
    c.fill(rounded_rect(*at(0.34, 0.36), *at(0.46, 0.66), 2), rgb("#da291c"))
    c.fill(rounded_rect(*at(0.37, 0.44), *at(0.43, 0.6), 1), WHITE)


def with_border(draw):
    def framed(c):
        draw(c)
        c.fill(outline(flag_area(), 1), rgb("#c9ced6"))
    return framed


FLAGS = {
    "Finland": nordic_cross("#ffffff", "#002f6c"),
    "Sweden": nordic_cross("#006aa7", "#fecc00"),
    "Norway": nordic_cross("#ba0c2f", "#ffffff", "#00205b"),
    "United_Kingdom": united_kingdom,
    "United_States": united_states,
    "Germany": stripes(["#000000", "#dd0000", "#ffce00"]),
    "France": stripes(["#002395", "#ffffff", "#ed2939"], horizontal=False),
    "Russia": with_border(stripes(["#ffffff", "#0039a6", "#d52b1e"])),
    "Japan": japan,
    "China": china,
    "Korea": korea,
    "Nerdeland": stripes(["#ae1c28", "#ffffff", "#21468b"]),
    "Spain": stripes(["#aa151b", "#f1bf00", "#aa151b"], weights=[1, 2, 1]),
    "Italy": stripes(["#009246", "#ffffff", "#ce2b37"], horizontal=False),
    "Portugal": portugal,
    "Poland": with_border(stripes(["#ffffff", "#dc143c"])),
    "Thailand": stripes(["#a51931", "#f4f5f8", "#2d2a4a", "#f4f5f8", "#a51931"], weights=[1, 1, 2, 1, 1]),
}


def flag_picture(draw, pressed):
    """A flag with a soft shadow; pressed: sunk, darkened and ringed in the screen's blue."""
    def picture(c):
        if pressed:
            c.fill(rounded_rect(0, FLAG_TOP - 5, 64, FLAG_TOP + FLAG_H + 5, 6), rgb("#0066cc", 200))
        else:
            c.fill(rounded_rect(3, FLAG_TOP + 3, 64, FLAG_TOP + FLAG_H + 3, 2), rgb("#000000", 60))
        draw(c)
        if pressed:
            c.fill(flag_area(), rgb("#000000", 50))
    return picture


def flag_pictures():
    pictures = {}
    for name, draw in FLAGS.items():
        pictures[f"Flags/{name}_64.png"] = (64, 64, flag_picture(draw, False))
        # The pressed Thai picture's name is spelled in lower case where the screen looks for it.
        pressed_name = "thailand" if name == "Thailand" else name
        pictures[f"Flags pressed/{pressed_name}_64.png"] = (64, 64, flag_picture(draw, True))
    return pictures


LOGIN_PICTURES = {
    "login_member_panel.png": (970, 345, member_panel),
    "textBox.png": (450, 90, text_box(rgb("#9aa7b8"), False)),
    "textBox_lighted2.png": (450, 90, text_box(HOT_LIGHT, True)),
    "login_up.png": (110, 110, round_button(GREEN_BUTTON, login_arrow)),
    "login_down.png": (110, 110, round_button((rgb("#23862f"), rgb("#14561c")), login_arrow)),
    "register_110.png": (110, 110, round_button(ORANGE_BUTTON, person_plus)),
    "help_up_80.png": (80, 80, round_button(BLUE_BUTTON, question_mark)),
    "help_down_80.png": (80, 80, round_button(BLUE_PRESSED, question_mark)),
    "close_help_80.png": (80, 80, round_button(BLUE_BUTTON, close_cross)),
    "login_corner_300x162.png": (300, 162, corner_decoration),
    "login_banner_865x83.png": (865, 83, banner),
    "no_reader_86x74.png": (86, 74, no_reader),
}


# ---------------------------------------------------------------- member home screen

GREY_BUTTON = (rgb("#c3c8cf"), rgb("#9aa1ab"))
GREEN_PRESSED = (rgb("#2f8a3a"), rgb("#15561d"))


def home_box(c):
    w, h = c.width, c.height
    panel = rounded_rect(3, 3, w - 3, h - 3, 40)
    c.fill(panel, rgb("#ffffff", 200))
    c.fill(outline(panel, 3), rgb("#8aa4c8"))


def icon_clipboard(c):
    s = c.width
    board = rounded_rect(0.28 * s, 0.22 * s, 0.72 * s, 0.80 * s, 0.04 * s)
    c.fill(outline(board, 0.05 * s), WHITE)
    c.fill(rounded_rect(0.40 * s, 0.17 * s, 0.60 * s, 0.28 * s, 0.03 * s), WHITE)
    for y in (0.42, 0.54, 0.66):
        c.fill(segment(0.37 * s, y * s, 0.63 * s, y * s, 0.045 * s), WHITE)


def icon_dumbbell(c):
    s = c.width
    c.fill(segment(0.25 * s, 0.5 * s, 0.75 * s, 0.5 * s, 0.06 * s), WHITE)
    for x in (0.24, 0.70):
        c.fill(rounded_rect(x * s, 0.30 * s, (x + 0.07) * s, 0.70 * s, 0.02 * s), WHITE)
    for x in (0.17, 0.78):
        c.fill(rounded_rect(x * s, 0.38 * s, (x + 0.05) * s, 0.62 * s, 0.02 * s), WHITE)


def icon_chart(c):
    s = c.width
    c.fill(polyline([(0.22 * s, 0.22 * s), (0.22 * s, 0.78 * s), (0.80 * s, 0.78 * s)], 0.045 * s), WHITE)
    for i, top in enumerate((0.58, 0.46, 0.34)):
        x = (0.32 + 0.15 * i) * s
        c.fill(rounded_rect(x, top * s, x + 0.10 * s, 0.74 * s, 0.01 * s), WHITE)


def icon_calendar(c):
    s = c.width
    page = rounded_rect(0.22 * s, 0.26 * s, 0.78 * s, 0.78 * s, 0.05 * s)
    c.fill(outline(page, 0.045 * s), WHITE)
    c.fill(rounded_rect(0.22 * s, 0.26 * s, 0.78 * s, 0.38 * s, 0.03 * s), WHITE)
    for x in (0.35, 0.65):
        c.fill(segment(x * s, 0.20 * s, x * s, 0.31 * s, 0.045 * s), WHITE)
    for row in (0.50, 0.64):
        for col in (0.35, 0.50, 0.65):
            c.fill(circle(col * s, row * s, 0.035 * s), WHITE)


def icon_logout(c):
    s = c.width
    c.fill(polyline([(0.55 * s, 0.30 * s), (0.55 * s, 0.22 * s), (0.25 * s, 0.22 * s),
                     (0.25 * s, 0.78 * s), (0.55 * s, 0.78 * s), (0.55 * s, 0.70 * s)], 0.05 * s), WHITE)
    c.fill(union(segment(0.40 * s, 0.5 * s, 0.78 * s, 0.5 * s, 0.06 * s),
                 polyline([(0.66 * s, 0.38 * s), (0.78 * s, 0.5 * s), (0.66 * s, 0.62 * s)], 0.06 * s)), WHITE)


def icon_envelope(c):
    s = c.width
    c.fill(outline(rounded_rect(0.22 * s, 0.30 * s, 0.78 * s, 0.70 * s, 0.04 * s), 0.05 * s), WHITE)
    c.fill(polyline([(0.24 * s, 0.33 * s), (0.5 * s, 0.53 * s), (0.76 * s, 0.33 * s)], 0.05 * s), WHITE)


def home_button(colours, icon):
    def draw(c):
        square_button(c, *colours)
        icon(c)
    return draw


def unread_badge(c):
    home_button(BLUE_BUTTON, icon_envelope)(c)
    s = c.width
    c.fill(circle(0.78 * s, 0.21 * s, 0.20 * s), rgb("#e2524a"))
    c.fill(outline(circle(0.78 * s, 0.21 * s, 0.20 * s), 2), WHITE)


def card_outline(c):
    s = c.width
    c.fill(outline(rounded_rect(0.20 * s, 0.34 * s, 0.80 * s, 0.76 * s, 0.05 * s), 0.04 * s), WHITE)


def icon_write_to_card(c):
    s = c.width
    card_outline(c)
    c.fill(rounded_rect(0.28 * s, 0.46 * s, 0.42 * s, 0.58 * s, 0.02 * s), WHITE)
    c.fill(union(segment(0.62 * s, 0.16 * s, 0.62 * s, 0.46 * s, 0.05 * s),
                 polyline([(0.53 * s, 0.38 * s), (0.62 * s, 0.47 * s), (0.71 * s, 0.38 * s)], 0.05 * s)), WHITE)


def icon_rfid_card(c):
    s = c.width
    card_outline(c)
    for r in (0.08, 0.14, 0.20):
        c.fill(polyline(arc(0.34 * s, 0.62 * s, r * s, r * s, -80, -10, 8), 0.03 * s), WHITE)


HOME_TABS = {"programs": icon_clipboard, "lastwork": icon_dumbbell, "progress": icon_chart, "classes": icon_calendar}
HOME_TAB_STATES = {"up": BLUE_BUTTON, "down": ORANGE_BUTTON, "disabled": GREY_BUTTON}

HOME_PICTURES = {
    "home_box_1800x930.png": (1800, 930, home_box),
    "contact_up_80.png": (80, 80, home_button(BLUE_BUTTON, icon_envelope)),
    "contact_down_80.png": (80, 80, home_button(BLUE_PRESSED, icon_envelope)),
    "contact_badge_80.png": (80, 80, unread_badge),
    "logout_up_110.png": (110, 110, home_button(BLUE_BUTTON, icon_logout)),
    "logout_down_110.png": (110, 110, home_button(BLUE_PRESSED, icon_logout)),
    **{f"tab_{tab}_{state}_110.png": (110, 110, home_button(colours, icon))
       for tab, icon in HOME_TABS.items() for state, colours in HOME_TAB_STATES.items()
       if (tab, state) != ("programs", "disabled")},
    "writeToCardUp.png": (135, 135, round_button(BLUE_BUTTON, icon_write_to_card)),
    "writeToCardDown.png": (135, 135, round_button(BLUE_PRESSED, icon_write_to_card)),
    "writeToCardDisabled.png": (135, 135, round_button(GREY_BUTTON, icon_write_to_card)),
    "green_135_135_rfid.png": (135, 135, round_button(GREEN_BUTTON, icon_rfid_card)),
    "green_135x135_rfid_dark.png": (135, 135, round_button(GREEN_PRESSED, icon_rfid_card)),
    "green_90x90_passive.png": (90, 90, round_button(GREY_BUTTON, icon_rfid_card)),
}


# ---------------------------------------------------------------- last workout

RESULT_COLOURS = [rgb("#8c8c8c"), rgb("#f0a020"), rgb("#2fa84f"), rgb("#2f6fd6")]
LIGHT_ROW = rgb("#d1ecff")


def result_symbol(c, code):
    s = c.width
    if code == 0:
        c.fill(segment(0.32 * s, 0.32 * s, 0.68 * s, 0.68 * s, 0.12 * s), WHITE)
        c.fill(segment(0.68 * s, 0.32 * s, 0.32 * s, 0.68 * s, 0.12 * s), WHITE)
    elif code == 1:
        c.fill(segment(0.30 * s, 0.5 * s, 0.70 * s, 0.5 * s, 0.14 * s), WHITE)
    elif code == 2:
        c.fill(polyline([(0.28 * s, 0.52 * s), (0.44 * s, 0.68 * s), (0.72 * s, 0.34 * s)], 0.12 * s), WHITE)
    else:
        c.fill(union(segment(0.28 * s, 0.5 * s, 0.72 * s, 0.5 * s, 0.13 * s),
                     segment(0.5 * s, 0.28 * s, 0.5 * s, 0.72 * s, 0.13 * s)), WHITE)


def result_picture(code, even_row, badge):
    def draw(c):
        s = c.width
        if even_row:
            c.fill(rounded_rect(0, 0, s, s, 0), LIGHT_ROW)
        c.fill(badge(s), RESULT_COLOURS[code])
        result_symbol(c, code)
    return draw


def disc_badge(s):
    return circle(s / 2, s / 2, s / 2 - 1)


def square_badge(s):
    return rounded_rect(1, 1, s - 1, s - 1, 0.22 * s)


def result_pictures():
    pictures = {}
    for number, badge in ((1, disc_badge), (2, square_badge)):
        for index in range(8):
            pictures[f"result{number}_{index}.png"] = (25, 25, result_picture(index % 4, index >= 4, badge))
    return pictures


def icon_bars(c):
    s = c.width
    c.fill(polyline([(0.24 * s, 0.24 * s), (0.24 * s, 0.76 * s), (0.78 * s, 0.76 * s)], 0.045 * s), WHITE)
    c.fill(rounded_rect(0.33 * s, 0.46 * s, 0.45 * s, 0.72 * s, 0.01 * s), WHITE)
    c.fill(rounded_rect(0.55 * s, 0.32 * s, 0.67 * s, 0.72 * s, 0.01 * s), WHITE)
    c.fill(union(segment(0.60 * s, 0.17 * s, 0.60 * s, 0.28 * s, 0.04 * s),
                 segment(0.55 * s, 0.225 * s, 0.65 * s, 0.225 * s, 0.04 * s)), WHITE)


def icon_list(c):
    s = c.width
    for y in (0.34, 0.5, 0.66):
        c.fill(circle(0.28 * s, y * s, 0.04 * s), WHITE)
        c.fill(segment(0.38 * s, y * s, 0.74 * s, y * s, 0.05 * s), WHITE)


def icon_heart_line(c):
    s = c.width
    c.fill(polyline([(0.20 * s, 0.55 * s), (0.38 * s, 0.55 * s), (0.46 * s, 0.35 * s), (0.56 * s, 0.72 * s),
                     (0.64 * s, 0.50 * s), (0.80 * s, 0.50 * s)], 0.05 * s), WHITE)


def vertical_arrow(colour, up):
    def draw(c):
        s = c.width
        tip, base = (0.12 * s, 0.88 * s) if up else (0.88 * s, 0.12 * s)
        head = 0.45 * s if up else 0.55 * s
        c.fill(union(polygon([(0.15 * s, head), (0.5 * s, tip), (0.85 * s, head)]),
                     rounded_rect(0.36 * s, min(head, base), 0.64 * s, max(head, base), 0.03 * s)), colour)
    return draw


def horizontal_arrow(colour, right):
    def draw(c):
        s = c.width
        c.fill(round_backdrop(s), rgb("#ffffff"))
        tip, base = (0.82 * s, 0.2 * s) if right else (0.18 * s, 0.8 * s)
        head = 0.5 * s
        c.fill(union(polygon([(head, 0.2 * s), (tip, 0.5 * s), (head, 0.8 * s)]),
                     rounded_rect(min(head, base), 0.4 * s, max(head, base), 0.6 * s, 0.03 * s)), colour)
    return draw


def round_backdrop(s):
    return circle(s / 2, s / 2, s * 0.48)


def chart_back_wall(c):
    c.fill_rows(lambda y: mix(rgb("#ffffff"), rgb("#e8f1fb"), y / c.height))


LAST_WORKOUT_PICTURES = {
    **result_pictures(),
    "plus_up_110.png": (110, 110, home_button(BLUE_BUTTON, icon_bars)),
    "plus_down_110.png": (110, 110, home_button(ORANGE_BUTTON, icon_bars)),
    "list_up_110.png": (110, 110, home_button(BLUE_BUTTON, icon_list)),
    "list_down_110.png": (110, 110, home_button(ORANGE_BUTTON, icon_list)),
    "cardio_progress_110.png": (110, 110, home_button(BLUE_BUTTON, icon_heart_line)),
    "send_email_110.png": (110, 110, home_button(BLUE_BUTTON, icon_envelope)),
    "arrow_up_40.png": (40, 40, vertical_arrow(rgb("#2fa84f"), True)),
    "arrow_down_40.png": (40, 40, vertical_arrow(rgb("#d64541"), False)),
    "chart_backwall.png": (400, 200, chart_back_wall),
    "arrow_left_60.png": (60, 60, horizontal_arrow(rgb("#0b3d78"), False)),
    "arrow_right_60.png": (60, 60, horizontal_arrow(rgb("#0b3d78"), True)),
}


# ---------------------------------------------------------------- training programs

GREEN_DARK = (rgb("#2f8a3a"), rgb("#124d1a"))


def program_tile(colours, current):
    """A program as a green clipboard button; the current program carries a tick badge."""
    def draw(c):
        round_button(colours, icon_clipboard)(c)
        if current:
            s = c.width
            badge = circle(0.78 * s, 0.78 * s, 0.19 * s)
            c.fill(badge, rgb("#ffffff"))
            c.fill(outline(badge, 0.03 * s), rgb("#1b6b25"))
            c.fill(polyline([(0.69 * s, 0.79 * s), (0.76 * s, 0.86 * s), (0.88 * s, 0.71 * s)], 0.05 * s),
                   rgb("#1b6b25"))
    return draw


def page_arrow(pointing_right):
    def draw(c):
        s = c.width
        tip, back = (0.70 * s, 0.40 * s) if pointing_right else (0.30 * s, 0.60 * s)
        c.fill(polyline([(back, 0.26 * s), (tip, 0.5 * s), (back, 0.74 * s)], 0.12 * s), WHITE)
    return draw


def heart(c):
    w, h = c.width, c.height
    shape = union(circle(w * 0.30, h * 0.34, w * 0.24), circle(w * 0.70, h * 0.34, w * 0.24),
                  polygon([(w * 0.08, h * 0.45), (w * 0.92, h * 0.45), (w * 0.5, h * 0.96)]))
    c.fill(shape, rgb("#e2524a"))
    c.fill(outline(shape, 1.2), WHITE)


PROGRAM_PICTURES = {
    "green_90x90_training_program.png": (90, 90, program_tile(GREEN_BUTTON, False)),
    "green_90x90_training_program_check.png": (90, 90, program_tile(GREEN_BUTTON, True)),
    "green_90x90_training_program_dark.png": (90, 90, program_tile(GREEN_DARK, False)),
    "green_90x90_training_program_dark_check.png": (90, 90, program_tile(GREEN_DARK, True)),
    "arrow_left_110.png": (110, 110, round_button(BLUE_BUTTON, page_arrow(False))),
    "arrow_right_110.png": (110, 110, round_button(BLUE_BUTTON, page_arrow(True))),
    "heart_24x21.png": (24, 21, heart),
}


# ---------------------------------------------------------------- group classes

def clock_tile(colours, badge):
    """A rounded tile with a white clock face and a small round badge at the bottom right."""
    def draw(c):
        square_button(c, *colours)
        s = c.width
        face = circle(0.45 * s, 0.45 * s, 0.30 * s)
        c.fill(face, WHITE)
        c.fill(outline(face, 0.03 * s), colours[1])
        for i in range(12):
            a = math.radians(30 * i)
            r0, r1 = 0.24 * s, 0.28 * s
            c.fill(segment(0.45 * s + r0 * math.cos(a), 0.45 * s + r0 * math.sin(a),
                           0.45 * s + r1 * math.cos(a), 0.45 * s + r1 * math.sin(a), 0.02 * s), rgb("#2b2f36"))
        c.fill(polyline([(0.45 * s, 0.25 * s), (0.45 * s, 0.45 * s), (0.58 * s, 0.53 * s)], 0.035 * s), rgb("#2b2f36"))
        if badge:
            badge(c)
    return draw


def badge_disc(c, colours):
    s = c.width
    disc = circle(0.74 * s, 0.74 * s, 0.19 * s)
    c.fill(disc, vertical(*colours, 0.55 * s, 0.93 * s))
    c.fill(outline(disc, 0.025 * s), WHITE)
    return s


def check_badge(c):
    s = badge_disc(c, GREEN_BUTTON)
    c.fill(polyline([(0.65 * s, 0.75 * s), (0.72 * s, 0.82 * s), (0.84 * s, 0.67 * s)], 0.045 * s), WHITE)


def cross_badge(c):
    s = badge_disc(c, (rgb("#e2524a"), rgb("#a5221b")))
    c.fill(union(segment(0.67 * s, 0.67 * s, 0.81 * s, 0.81 * s, 0.045 * s),
                 segment(0.81 * s, 0.67 * s, 0.67 * s, 0.81 * s, 0.045 * s)), WHITE)


def status_icon(colour):
    """17 x 17: a square of one colour inside a black ring and a dark red one."""
    def draw(c):
        rings = ((0, rgb("#000000")), (1, rgb("#220000")), (2, rgb(colour)))
        for inset, (r, g, b, a) in rings:
            for y in range(inset, c.height - inset):
                for x in range(inset, c.width - inset):
                    i = (y * c.width + x) * 4
                    c.pixels[i:i + 4] = bytes((r, g, b, a))
    return draw


GREY_BUTTON = (rgb("#a9afb7"), rgb("#6f767f"))

CLASSES_PICTURES = {
    "class_signup_164.png": (164, 164, clock_tile(GREEN_BUTTON, check_badge)),
    "class_cancel_164.png": (164, 164, clock_tile(GREEN_BUTTON, cross_badge)),
    "class_disabled_164.png": (164, 164, clock_tile(GREY_BUTTON, None)),
    "week_next_64.png": (64, 65, round_button(BLUE_BUTTON, page_arrow(True))),
    "week_previous_64.png": (64, 65, round_button(BLUE_BUTTON, page_arrow(False))),
    "class_status_full_17.png": (17, 17, status_icon("#970e00")),
    "class_status_open_17.png": (17, 17, status_icon("#008000")),
    "class_status_booked_17.png": (17, 17, status_icon("#ffa500")),
    "class_status_closed_17.png": (17, 17, status_icon("#777777")),
}


# ---------------------------------------------------------------- card progress form

def card_progress_panel(c):
    """The dark-blue panel the card progress form shows its picture and bar on.
    The form lays the panel's top-left corner 16 px above and left of its card
    picture (324 x 306 once scaled), so the panel keeps that margin on every
    side of it and leaves the rest of the picture clear."""
    w, h = 16 + 324 + 16, 16 + 306 + 16
    panel = rounded_rect(3, 3, w - 3, h - 3, 34)
    c.fill(panel, vertical(rgb("#23497f"), rgb("#0d2247"), 3, h - 3))
    c.fill(outline(panel, 4), WHITE)


def card_into_reader(c):
    """A smart card going chip first into a reader slot, with an arrow; the
    bottom fifth stays clear for the progress bar that lies over it."""
    w, h = c.width, c.height * 0.8
    card = rounded_rect(0.22 * w, 0.06 * h, 0.78 * w, 0.60 * h, 0.04 * w)
    c.fill(card, vertical(rgb("#ffffff"), rgb("#cfe0f5"), 0.06 * h, 0.60 * h))
    c.fill(outline(card, 0.008 * w), rgb("#9bb4d6"))
    chip = rounded_rect(0.30 * w, 0.38 * h, 0.42 * w, 0.52 * h, 0.015 * w)
    c.fill(chip, vertical(rgb("#f4d27a"), rgb("#c9962c"), 0.38 * h, 0.52 * h))
    for y in (0.43, 0.47):
        c.fill(segment(0.30 * w, y * h, 0.42 * w, y * h, 0.004 * w), rgb("#8a6414"))
    c.fill(segment(0.36 * w, 0.38 * h, 0.36 * w, 0.52 * h, 0.004 * w), rgb("#8a6414"))
    for y in (0.14, 0.20):
        c.fill(segment(0.50 * w, y * h, 0.72 * w, y * h, 0.025 * h), rgb("#3f8ee6"))
    reader = rounded_rect(0.10 * w, 0.66 * h, 0.90 * w, 0.94 * h, 0.05 * w)
    c.fill(reader, vertical(rgb("#6b7480"), rgb("#3c434c"), 0.66 * h, 0.94 * h))
    c.fill(rounded_rect(0.20 * w, 0.70 * h, 0.80 * w, 0.74 * h, 0.01 * w), rgb("#15191e"))
    c.fill(circle(0.82 * w, 0.86 * h, 0.025 * w), rgb("#4cc25a"))
    c.fill(union(polygon([(0.08 * w, 0.34 * h), (0.18 * w, 0.34 * h), (0.13 * w, 0.48 * h)]),
                 rounded_rect(0.115 * w, 0.12 * h, 0.145 * w, 0.35 * h, 0.01 * w)), rgb("#f0a23b"))


def disabled_tick(c):
    square_button(c, rgb("#a9afb7"), rgb("#6f767f"))
    s = c.width
    c.fill(polyline([(0.24 * s, 0.52 * s), (0.43 * s, 0.71 * s), (0.77 * s, 0.30 * s)], 0.12 * s), rgb("#d9dde2"))


def star(c):
    s = c.width
    points = []
    for i in range(10):
        r = 0.47 * s if i % 2 == 0 else 0.19 * s
        a = math.radians(-90 + 36 * i)
        points.append((s / 2 + r * math.cos(a), s * 0.52 + r * math.sin(a)))
    c.fill(polygon(points), vertical(rgb("#ffe27a"), rgb("#f0a23b"), 0, s))
    c.fill(outline(polygon(points), 3), rgb("#c46a0c"))


CARD_PICTURES = {
    "assign_up_110.png": (110, 110, tick),
    "assign_disabled_110.png": (110, 110, disabled_tick),
    "star_128.png": (128, 128, star),
    "card_progress_panel_400x400.png": (400, 400, card_progress_panel),
    "card_into_reader_797x752.png": (797, 752, card_into_reader),
}


# ---------------------------------------------------------------- messages and progress screens

def topic_marker(colours):
    """The square beside a message topic: a speech mark on the topic's colour."""
    def draw(c):
        w, h = c.width, c.height
        c.fill(rounded_rect(6, 8, w - 6, h - 8, 8), vertical(*colours, 8, h - 8))
        c.fill(rounded_rect(16, 20, w - 16, h - 26, 5), WHITE)
        c.fill(polygon([(20, h - 28), (30, h - 28), (18, h - 16)]), WHITE)
    return draw


def icon_send(c):
    s = c.width
    c.fill(polygon([(0.22 * s, 0.28 * s), (0.80 * s, 0.50 * s), (0.22 * s, 0.72 * s), (0.30 * s, 0.50 * s)]), WHITE)


def period_button(colours):
    def draw(c):
        w, h = c.width, c.height
        c.fill(rounded_rect(3, 3, w - 3, h - 3, 18), vertical(*colours, 3, h - 3))
        c.fill(outline(rounded_rect(3, 3, w - 3, h - 3, 18), 2), rgb("#ffffff", 160))
    return draw


def filter_box(c):
    w, h = c.width, c.height
    c.fill(rounded_rect(2, 2, w - 2, h - 2, 20), rgb("#ffffff", 230))
    c.fill(outline(rounded_rect(2, 2, w - 2, h - 2, 20), 2), rgb("#8aa4c8"))


MEMBER_PICTURES = {
    "request_topic.png": (60, 65, topic_marker(GREY_BUTTON)),
    "request_topic_dark.png": (60, 65, topic_marker(BLUE_BUTTON)),
    "send_up_110.png": (110, 110, home_button(GREEN_BUTTON, icon_send)),
    "send_down_110.png": (110, 110, home_button(GREEN_PRESSED, icon_send)),
    "send_disabled_110.png": (110, 110, home_button(GREY_BUTTON, icon_send)),
    "period_up_150x94.png": (150, 94, period_button(GREY_BUTTON)),
    "period_down_150x94.png": (150, 94, period_button(BLUE_BUTTON)),
    "filter_box_500x100.png": (500, 100, filter_box),
    "message_unread_22.png": (22, 22, home_button(ORANGE_BUTTON, icon_envelope)),
    "message_read_22.png": (22, 22, home_button(GREY_BUTTON, icon_envelope)),
}


# ---------------------------------------------------------------- sign-up and help overlay

def gender_choice(chosen):
    """The round choice box beside a gender: filled blue when chosen."""
    def draw(c):
        s = c.width
        ring = circle(s / 2, s / 2, s / 2 - 2)
        c.fill(ring, WHITE)
        c.fill(outline(ring, 2), rgb("#6f767f"))
        if chosen:
            c.fill(circle(s / 2, s / 2, s / 2 - 7), vertical(*BLUE_BUTTON, 0, s))
    return draw


def help_tile(colours):
    """A help tile: a rounded panel in the overlay's colours with a white rim."""
    def draw(c):
        w, h = c.width, c.height
        panel = rounded_rect(3, 3, w - 3, h - 3, 22)
        c.fill(panel, vertical(*colours, 3, h - 3))
        c.fill(outline(panel, 3), WHITE)
    return draw


def tag_arrow(right):
    def draw(c):
        s = c.width
        x0, x1 = (0.26 * s, 0.74 * s) if right else (0.74 * s, 0.26 * s)
        tip = 0.20 * s if right else -0.20 * s
        c.fill(union(segment(x0, 0.5 * s, x1, 0.5 * s, 0.1 * s),
                     polyline([(x1 - tip, 0.30 * s), (x1, 0.5 * s), (x1 - tip, 0.70 * s)], 0.1 * s)), WHITE)
    return draw


SIGNUP_PICTURES = {
    "gender_chosen_30.png": (30, 30, gender_choice(True)),
    "gender_free_30.png": (30, 30, gender_choice(False)),
    "register_disabled_110.png": (110, 110, round_button(GREY_BUTTON, person_plus)),
    "tag_add_110.png": (110, 110, round_button(GREEN_BUTTON, tag_arrow(True))),
    "tag_remove_110.png": (110, 110, round_button(ORANGE_BUTTON, tag_arrow(False))),
    "help_title_320x116.png": (320, 116, help_tile((rgb("#3f8ee6", 235), rgb("#0b4f9e", 235)))),
    "help_text_320x350.png": (320, 350, help_tile((rgb("#23497f", 240), rgb("#0d2247", 240)))),
    "close_green.png": (80, 80, round_button(GREEN_BUTTON, close_cross)),
}


# ---------------------------------------------------------------- the pictures

PICTURES = {
    "speech_bubble_830x365.png": (830, 365, speech_bubble),
    "speech_bubble_848x369.png": (848, 369, speech_bubble),
    "speech_bubble_831x404.png": (831, 404, speech_bubble),
    "yes_110.png": (110, 110, tick),
    "no_110.png": (110, 110, cross),
    "ok_100.png": (100, 100, tick),
    "information_128.png": (128, 128, information),
    "hourglass_150.png": (150, 150, hourglass),
    "screen_background.png": (1920, 1080, screen_background),
    "key_up.png": (100, 100, keyboard_key(KEY_UP)),
    "key_down.png": (100, 100, keyboard_key(KEY_DOWN)),
    "key_back_up.png": (150, 100, keyboard_key(KEY_UP, backspace_symbol)),
    "key_back_down.png": (150, 100, keyboard_key(KEY_DOWN, backspace_symbol)),
    "key_tab_up.png": (150, 100, keyboard_key(KEY_UP, tab_symbol)),
    "key_tab_down.png": (150, 100, keyboard_key(KEY_DOWN, tab_symbol)),
    "key_caps_up.png": (150, 100, keyboard_key(KEY_UP, caps_symbol)),
    "key_caps_down.png": (150, 100, keyboard_key(KEY_DOWN, caps_symbol)),
    "key_enter_up.png": (150, 100, keyboard_key(KEY_UP, enter_symbol)),
    "key_enter_down.png": (150, 100, keyboard_key(KEY_DOWN, enter_symbol)),
    "key_space_up.png": (530, 100, keyboard_key(KEY_UP)),
    "key_space_down.png": (530, 100, keyboard_key(KEY_DOWN)),
    "scroller_track.png": (6, 339, scroller_track),
    "scroller_nub.png": (30, 96, scroller_nub),
    **LOGIN_PICTURES,
    **HOME_PICTURES,
    **LAST_WORKOUT_PICTURES,
    **PROGRAM_PICTURES,
    **CLASSES_PICTURES,
    **CARD_PICTURES,
    **MEMBER_PICTURES,
    **SIGNUP_PICTURES,
    **flag_pictures(),
}


def main(names):
    for name in names or PICTURES:
        width, height, draw = PICTURES[name]
        canvas = Canvas(width, height)
        draw(canvas)
        path = os.path.join(OUT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())
        print(name)


if __name__ == "__main__":
    main(sys.argv[1:])
