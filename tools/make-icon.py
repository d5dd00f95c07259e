#!/usr/bin/env python3
"""Writes resources/led-matrix-terminal.ico: an 8x8 LED matrix showing a heart, at 16, 32,
48 and 256 pixels in 32-bit colour with alpha (what Explorer, the taskbar and the Start
menu pick from at any DPI), each in plain BMP-in-ICO form, which every Windows version and
Qt's ico reader take; and the same pictures as PNG files for the desktop's icon theme.
16 and 32 pixels are square dots, 48 and 256 round LEDs. The window paints the same
pictures itself (src/window/programicon.cpp; its test compares them with these files):

    tools/make-icon.py [ICO] [PNG-DIR]
"""

import struct
import sys
import zlib
from pathlib import Path

HEART = [
    ".##..##.",
    "########",
    "########",
    "########",
    ".######.",
    "..####..",
    "...##...",
    "........",
]

# The standard 16-colour VGA palette; the picture uses black, dark red and red.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_RED, RED = 0, 1, 9


def pixels(size):
    """Rows top to bottom of palette indices."""
    cell = size // 8
    img = [[0] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            r, c = y // cell, x // cell
            inner_x, inner_y = x % cell, y % cell
            # A 2x2 dot inside each 4-pixel cell; a single pixel in each 2-pixel cell.
            dot = (0 < inner_x < cell - 1 and 0 < inner_y < cell - 1) if cell > 2 else (inner_x == 0 and inner_y == 0)
            lit = HEART[r][c] == "#"
            img[y][x] = (RED if lit else DARK_RED) if dot else BLACK
    return img


def rgb_pixels(size):
    """Rows of (r, g, b, a): square dots at 16 and 32 pixels, round LEDs above."""
    if size in (16, 32):
        return [[VGA16[v] + (255,) for v in row] for row in pixels(size)]
    cell = size / 8
    img = []
    for y in range(size):
        row = []
        for x in range(size):
            r, c = int(y // cell), int(x // cell)
            cx, cy = (c + 0.5) * cell, (r + 0.5) * cell
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            radius = cell * 0.38
            lit = HEART[r][c] == "#"
            on = VGA16[RED] if lit else VGA16[DARK_RED]
            # Edge pixels blend into the black board.
            cover = max(0.0, min(1.0, radius + 0.5 - d))
            row.append(tuple(round(v * cover) for v in on) + (255,))
        img.append(row)
    return img


def png(size):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rgb_pixels(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def bmp32(size):
    """A 32-bit BGRA image, rows bottom to top, with an all-clear AND mask (alpha decides)."""
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(rgb_pixels(size)) for (r, g, b, a) in row)
    and_mask = bytes(((size + 31) // 32) * 4 * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return header + xor + and_mask


def main(out, png_dir):
    images = [(size, bmp32(size)) for size in (16, 32, 48, 256)]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, blob in images:
        # 256 is written as 0 in the entry's byte.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs += blob
    Path(out).write_bytes(data + entries + blobs)
    for size in (16, 32, 48, 256):
        target = Path(png_dir) / f"{size}x{size}.png"
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(png(size))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/led-matrix-terminal.ico",
         sys.argv[2] if len(sys.argv) > 2 else "resources/icons")
