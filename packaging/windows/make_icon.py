#!/usr/bin/env python3
"""Draws zelk's icon, a white Z on a rounded blue square, into zelk.ico.

The icon is our own drawing, made by this script alone, so that it can be redrawn and checked:
its sizes are the ones Explorer and the taskbar ask for (16, 24, 32, 48 and 256 pixels), each
32-bit with alpha, smoothed by sampling every pixel 4 x 4 times. The 256-pixel image is stored
as PNG, as Windows expects at that size; the others as bitmaps, which every version reads.

    make_icon.py [zelk.ico]
"""

import struct
import sys
import zlib
from pathlib import Path

SIZES = [16, 24, 32, 48, 256]
SAMPLES = 4
BACKGROUND = (0x1F, 0x6F, 0xEB)
FOREGROUND = (0xFF, 0xFF, 0xFF)


def inside_rounded_square(x, y):
    """Whether the point (in units of the icon's side, 0 to 1) is on the background."""
    margin, radius = 0.03, 0.2
    low, high = margin + radius, 1 - margin - radius
    dx = max(low - x, 0, x - high)
    dy = max(low - y, 0, y - high)
    return dx * dx + dy * dy <= radius * radius and margin <= x <= 1 - margin and \
        margin <= y <= 1 - margin


def inside_z(x, y):
    """Whether the point is on the Z: two bars joined by a diagonal from top right to bottom left."""
    left, right, top, bottom, bar = 0.24, 0.76, 0.24, 0.76, 0.13
    if left <= x <= right and (top <= y <= top + bar or bottom - bar <= y <= bottom):
        return True
    if not top + bar <= y <= bottom - bar:
        return False
    # Distance across the diagonal, measured horizontally: the stroke is as wide as a bar.
    t = (y - (top + bar)) / ((bottom - bar) - (top + bar))
    centre = (right - bar * 0.8) - t * ((right - left) - bar * 1.6)
    return abs(x - centre) <= bar * 0.8


def pixels(size):
    """Rows of (r, g, b, a) from the top, each channel 0 to 255."""
    rows = []
    for row in range(size):
        line = []
        for column in range(size):
            ground = mark = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (column + (sx + 0.5) / SAMPLES) / size
                    y = (row + (sy + 0.5) / SAMPLES) / size
                    if inside_rounded_square(x, y):
                        ground += 1
                        mark += inside_z(x, y)
            total = SAMPLES * SAMPLES
            alpha = ground / total
            share = mark / ground if ground else 0
            colour = tuple(round(b + (f - b) * share) for b, f in zip(BACKGROUND, FOREGROUND))
            line.append((*colour, round(alpha * 255)))
        rows.append(line)
    return rows


def bitmap(size):
    """The image as an icon's bitmap: header, BGRA rows from the bottom, and an empty mask."""
    rows = pixels(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for line in reversed(rows) for r, g, b, a in line)
    mask_row = ((size + 31) // 32) * 4
    return header + colour + bytes(mask_row * size)


def png(size):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + \
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + b"".join(bytes(p) for p in line) for line in pixels(size))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def icon():
    images = [png(size) if size >= 256 else bitmap(size) for size in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        side = size % 256  # 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


if __name__ == "__main__":
    target = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).with_name("zelk.ico"))
    target.write_bytes(icon())
