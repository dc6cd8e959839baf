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
