#!/usr/bin/env python3
"""Draws the deformer's icon into res/icon.tif: a wavy line smoothed into a flat one, 32 x 32,
8-bit RGBA, uncompressed baseline TIFF. Pure standard library, so the icon can be regenerated
anywhere; the TIFF is committed beside this script."""
import math
import os
import struct

S = 32


def pixels():
    px = [[(0, 0, 0, 0)] * S for _ in range(S)]
    for x in range(2, S - 2):
        # The rough input above, the smoothed result below.
        ry = 9 + 4 * math.sin(x * 1.1) * math.cos(x * 0.37)
        sy = 22 + 1.5 * math.sin(x * 0.2)
        for y, c in ((ry, (230, 230, 230, 255)), (sy, (240, 180, 40, 255))):
            for dy in (0, 1):
                yy = int(round(y)) + dy
                if 0 <= yy < S:
                    px[yy][x] = c
    return px


def tiff(px):
    data = b"".join(bytes(c) for row in px for c in row)
    entries = []  # (tag, type, count, value-or-offset)
    header = 8
    n_entries = 11
    ifd_size = 2 + n_entries * 12 + 4
    bits_off = header + ifd_size
    extra_off = bits_off + 8  # after the four BitsPerSample values
    data_off = extra_off
    entries = [
        (256, 3, 1, S), (257, 3, 1, S), (258, 3, 4, bits_off), (259, 3, 1, 1), (262, 3, 1, 2),
        (273, 4, 1, data_off), (277, 3, 1, 4), (278, 3, 1, S), (279, 4, 1, len(data)),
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


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "res", "icon.tif"), "wb") as f:
        f.write(tiff(pixels()))
