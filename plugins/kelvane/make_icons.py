#!/usr/bin/env python3
"""Draws the tool's icons into res/: icon.png (tool), editoricons.png (Scale, Rotate, Shear and
Move side by side, 32 x 32 each), pivotbtn.png and popupbtn.png. Pure standard library, so the
icons can be regenerated anywhere; the PNGs are committed beside this script."""
import math
import os
import struct
import zlib

S = 32
LIGHT = (230, 230, 230, 255)
ACCENT = (240, 180, 40, 255)
RED = (230, 40, 40, 255)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c, width=2):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            t = i / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.dot(x + dx - width // 2, y + dy - width // 2, c)

    def poly(self, pts, c, width=2):
        for a, b in zip(pts, pts[1:] + pts[:1]):
            self.line(*a, *b, c, width)

    def fill_rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def arrow_head(self, x, y, angle, c, size=5):
        for side in (-1, 1):
            a = angle + math.pi + side * 0.5
            self.line(x, y, x + size * math.cos(a), y + size * math.sin(a), c)

    def png(self, path):
        raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in self.px)
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(data)


def scale_icon(c, ox):
    c.poly([(ox + 5, 12), (ox + 19, 12), (ox + 19, 26), (ox + 5, 26)], LIGHT)
    c.line(ox + 14, 17, ox + 27, 4, ACCENT)
    c.arrow_head(ox + 27, 4, -math.pi / 4, ACCENT)


def rotate_icon(c, ox):
    pts = [(ox + 16 + 10 * math.cos(a / 10), 16 + 10 * math.sin(a / 10)) for a in range(0, 50)]
    for a, b in zip(pts, pts[1:]):
        c.line(*a, *b, LIGHT)
    c.arrow_head(*pts[-1], 5.0 + math.pi / 2, ACCENT)
    c.fill_rect(ox + 15, 15, ox + 16, 16, ACCENT)


def shear_icon(c, ox):
    c.poly([(ox + 4, 25), (ox + 20, 25), (ox + 28, 8), (ox + 12, 8)], LIGHT)
    c.line(ox + 14, 4, ox + 26, 4, ACCENT)
    c.arrow_head(ox + 27, 4, 0, ACCENT)


def move_icon(c, ox):
    c.line(ox + 4, 16, ox + 28, 16, LIGHT)
    c.line(ox + 16, 4, ox + 16, 28, LIGHT)
    for x, y, a in ((ox + 28, 16, 0), (ox + 4, 16, math.pi), (ox + 16, 4, -math.pi / 2), (ox + 16, 28, math.pi / 2)):
        c.arrow_head(x, y, a, ACCENT)


def pivot_icon(c):
    c.line(4, 16, 28, 16, RED)
    c.line(16, 4, 16, 28, RED)
    c.fill_rect(13, 13, 18, 18, LIGHT)


def popup_icon(c):
    c.poly([(4, 6), (22, 6), (22, 24), (4, 24)], LIGHT)
    for i in range(6):
        c.line(24 + i * 0.5, 20 + i, 31 - i * 0.5, 20 + i, ACCENT, 1)


def tool_icon(c):
    c.poly([(6, 6), (26, 6), (26, 26), (6, 26)], LIGHT)
    for x, y in ((6, 6), (26, 6), (26, 26), (6, 26)):
        c.fill_rect(x - 2, y - 2, x + 2, y + 2, ACCENT)


def main():
    res = os.path.join(os.path.dirname(os.path.abspath(__file__)), "res")
    strip = Canvas(4 * S, S)
    for i, draw in enumerate((scale_icon, rotate_icon, shear_icon, move_icon)):
        draw(strip, i * S)
    strip.png(os.path.join(res, "editoricons.png"))
    for name, draw in (("pivotbtn.png", pivot_icon), ("popupbtn.png", popup_icon), ("icon.png", tool_icon)):
        c = Canvas(S, S)
        draw(c)
        c.png(os.path.join(res, name))


if __name__ == "__main__":
    main()
