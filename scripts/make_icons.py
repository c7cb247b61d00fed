#!/usr/bin/env python3
"""Draws the deliverables' icons into their res/ folders: one small canvas with line drawing, and
the two image writers the host reads (8-bit RGBA PNG, uncompressed baseline RGBA TIFF). Pure
standard library, so the icons can be regenerated anywhere; the images are committed.

    python3 scripts/make_icons.py            # every deliverable
    python3 scripts/make_icons.py kelvane    # only the named ones

A new deliverable adds its drawing functions and one entry to ICONS."""
import math
import os
import struct
import sys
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


# --- Writers ----------------------------------------------------------------------------------

def png(c):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in c.px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", c.w, c.h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def tiff(c):
    data = b"".join(bytes(p) for row in c.px for p in row)
    header = 8
    n_entries = 11
    ifd_size = 2 + n_entries * 12 + 4
    bits_off = header + ifd_size
    data_off = bits_off + 8  # after the four BitsPerSample values
    entries = [  # (tag, type, count, value-or-offset)
        (256, 3, 1, c.w), (257, 3, 1, c.h), (258, 3, 4, bits_off), (259, 3, 1, 1), (262, 3, 1, 2),
        (273, 4, 1, data_off), (277, 3, 1, 4), (278, 3, 1, c.h), (279, 4, 1, len(data)),
        (284, 3, 1, 1), (338, 3, 1, 2),
    ]
    out = b"II*\x00" + struct.pack("<I", header) + struct.pack("<H", n_entries)
    for tag, typ, count, value in entries:
        if typ == 3 and count == 1:
            out += struct.pack("<HHIHH", tag, typ, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, typ, count, value)
    out += struct.pack("<I", 0)
    out += struct.pack("<4H", 8, 8, 8, 8)
    return out + data


WRITERS = {".png": png, ".tif": tiff}


# --- kelvane: the box manipulator's tool icon and its button bar --------------------------------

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


def editor_icons():
    """Scale, Rotate, Shear and Move side by side, S x S each, in the order of the sub-tool ids."""
    c = Canvas(4 * S, S)
    for i, draw in enumerate((scale_icon, rotate_icon, shear_icon, move_icon)):
        draw(c, i * S)
    return c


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


# --- smooth: the deformer's icon ----------------------------------------------------------------

def smooth_icon(c):
    """A wavy line smoothed into a flat one."""
    for x in range(2, S - 2):
        # The rough input above, the smoothed result below.
        ry = 9 + 4 * math.sin(x * 1.1) * math.cos(x * 0.37)
        sy = 22 + 1.5 * math.sin(x * 0.2)
        for y, col in ((ry, LIGHT), (sy, ACCENT)):
            for dy in (0, 1):
                c.dot(x, int(round(y)) + dy, col)


# --- belmory: the pivot and edge tools ----------------------------------------------------------

def edgerotate_icon(c):
    """A quad hinged on its lower edge, turned up out of its plane."""
    c.line(4, 26, 28, 26, ACCENT)
    c.poly([(4, 26), (28, 26), (24, 10), (8, 10)], LIGHT)
    c.line(28, 20, 28, 8, ACCENT)
    c.arrow_head(28, 8, -math.pi / 2, ACCENT)


def at_origin(draw):
    return lambda c: draw(c, 0)


# --- lorvex and hennix: the two generators' icons ------------------------------------------------

def lorvex_icon(c):
    """Two curves joined end to end into one."""
    left = [(3 + t, 20 - 10 * math.sin(t / 13 * math.pi)) for t in range(14)]
    right = [(16 + t, 12 + 10 * math.sin(t / 13 * math.pi)) for t in range(14)]
    for pts, col in ((left, LIGHT), (right, LIGHT)):
        for a, b in zip(pts, pts[1:]):
            c.line(*a, *b, col)
    c.fill_rect(14, 18, 18, 22, ACCENT)


def hennix_icon(c):
    """Copies of a small square turned around a centre."""
    for k in range(6):
        a = k * math.pi / 3
        x, y = 16 + 10 * math.cos(a), 16 + 10 * math.sin(a)
        c.fill_rect(int(x) - 2, int(y) - 2, int(x) + 2, int(y) + 2, ACCENT if k == 0 else LIGHT)
    c.fill_rect(15, 15, 17, 17, LIGHT)


# --- miskel: the point-welding tool's icon -------------------------------------------------------

def weld_icon(c):
    """A point dragged along an arrow onto another one."""
    c.line(7, 24, 23, 8, LIGHT)
    c.arrow_head(23, 8, -math.pi / 4, LIGHT)
    c.fill_rect(4, 21, 9, 26, LIGHT)
    c.fill_rect(21, 5, 27, 11, ACCENT)


# --- durnet: the UV-to-mesh icon ---------------------------------------------------------------

def durnet_icon(c):
    """A bent quad strip (the object) unfolded into a flat grid (its UV mesh)."""
    c.poly([(3, 12), (10, 5), (16, 9), (9, 16)], LIGHT, 1)
    c.poly([(16, 9), (9, 16), (15, 21), (22, 14)], LIGHT, 1)
    for i in range(4):
        c.line(12, 20 + i * 3, 29, 20 + i * 3, ACCENT, 1)
        c.line(12 + i * 5.6, 20, 12 + i * 5.6, 29, ACCENT, 1)


# --- varnix: the clipboard commands --------------------------------------------------------------

def mesh_square(c, x0, y0, size, col):
    """A quad split into four, as a stand-in for a polygon mesh."""
    x1, y1, h = x0 + size, y0 + size, size / 2
    c.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], col)
    c.line(x0 + h, y0, x0 + h, y1, col, 1)
    c.line(x0, y0 + h, x1, y0 + h, col, 1)


def copy_icon(c):
    """A mesh and its copy beside it."""
    mesh_square(c, 3, 3, 16, LIGHT)
    mesh_square(c, 13, 13, 16, ACCENT)


def paste_icon(c):
    """A clipboard with a mesh on it."""
    c.poly([(5, 5), (27, 5), (27, 29), (5, 29)], LIGHT)
    c.fill_rect(11, 2, 21, 7, LIGHT)
    mesh_square(c, 9, 12, 14, ACCENT)


# --- fraskin and trovane: the noise deformers' icons ---------------------------------------

def fraskin_icon(c):
    """A flat surface line pushed up and down by noise along its normals."""
    for x in range(3, S - 3):
        y = 16 + 5 * math.sin(x * 0.9) * math.sin(x * 0.31 + 1)
        c.line(x, 26, x, y, LIGHT if x % 3 else ACCENT, width=1)
    c.line(3, 27, S - 4, 27, ACCENT)


def trovane_icon(c):
    """A straight line with the noisy winding of its points around it."""
    c.line(3, 16, S - 4, 16, LIGHT)
    prev = None
    for i in range(0, 60):
        x = 3 + i * (S - 7) / 59
        y = 16 + (7 - 2 * math.sin(i * 0.7)) * math.sin(i * 0.45)
        if prev:
            c.line(*prev, x, y, ACCENT, width=1)
        prev = (x, y)


# --- plaxor: the UV-space generator's and its tag's icon ------------------------------------------

def plaxor_icon(c):
    """A flat UV grid above, the same grid bent over a surface below."""
    for i in range(4):
        x = 6 + i * 6
        c.line(x, 3, x, 13, LIGHT, 1)
        c.line(6, 3 + i * 3.3, 24, 3 + i * 3.3, LIGHT, 1)
    for x in range(3, S - 3):
        y = 24 - 5 * math.sin((x - 3) / (S - 6) * math.pi)
        for dy in (0, 1):
            c.dot(x, int(round(y)) + dy, ACCENT)


def square(draw):
    def make():
        c = Canvas(S, S)
        draw(c)
        return c
    return make


# Deliverable -> (file under its res/ folder, function making the canvas).
ICONS = {
    "kelvane": [("editoricons.png", editor_icons), ("pivotbtn.png", square(pivot_icon)),
                ("popupbtn.png", square(popup_icon)), ("icon.png", square(tool_icon))],
    "smooth": [("icon.tif", square(smooth_icon))],
    "belmory": [("rotate_icon.tif", square(at_origin(rotate_icon))), ("shear_icon.tif", square(at_origin(shear_icon))),
                ("scale_icon.tif", square(at_origin(scale_icon))), ("edgerotate_icon.tif", square(edgerotate_icon))],
    "lorvex": [("icon.tif", square(lorvex_icon))],
    "hennix": [("hennix.tif", square(hennix_icon))],
    "miskel": [("mkol.tif", square(weld_icon))],
    "durnet": [("durnet.tif", square(durnet_icon))],
    "varnix": [("copy.tif", square(copy_icon)), ("paste.tif", square(paste_icon))],
    "fraskin": [("noise.tif", square(fraskin_icon))],
    "trovane": [("trovane.tif", square(trovane_icon))],
    "plaxor": [("icon.tif", square(plaxor_icon))],
}


def main(names):
    plugins = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "plugins")
    for name in names or ICONS:
        if name not in ICONS:
            sys.exit(f"make_icons.py: no icons for '{name}' (known: {', '.join(ICONS)})")
        for file, make in ICONS[name]:
            with open(os.path.join(plugins, name, "res", file), "wb") as f:
                f.write(WRITERS[os.path.splitext(file)[1]](make()))


if __name__ == "__main__":
    main(sys.argv[1:])
