#!/usr/bin/env python3
"""Writes resources/led-matrix-terminal.ico: an 8x8 LED matrix showing a heart, as three
images (32x32 in two colours, 32x32 and 16x16 in sixteen colours), in plain BMP-in-ICO form
so that every Windows version and Qt's ico reader take it; and the same picture as PNG files
for the desktop's icon theme, 16 and 32 pixels as in the .ico, 48 and 256 with round LEDs:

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


def pixels(size, two_colour):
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
            if two_colour:
                img[y][x] = 1 if (dot and lit) else 0
            else:
                img[y][x] = (RED if lit else DARK_RED) if dot else BLACK
    return img


def bmp(size, bits, palette, img):
    row_bits = size * bits
    row_bytes = ((row_bits + 31) // 32) * 4
    xor = bytearray()
    for row in reversed(img):
        acc, n, line = 0, 0, bytearray()
        for v in row:
            acc = (acc << bits) | v
            n += bits
            if n == 8:
                line.append(acc)
                acc, n = 0, 0
        line += bytes(row_bytes - len(line))
        xor += line
    mask_row = ((size + 31) // 32) * 4
    and_mask = bytes(mask_row * size)  # every pixel opaque
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0,
                         len(xor) + len(and_mask), 0, 0, len(palette), 0)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    return header + pal + bytes(xor) + and_mask


def rgb_pixels(size):
    """Rows of (r, g, b, a): the .ico's own picture where it has one, else round LEDs."""
    if size in (16, 32):
        return [[VGA16[v] + (255,) for v in row] for row in pixels(size, False)]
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


def main(out, png_dir):
    images = [
        (32, 2, bmp(32, 1, [(0, 0, 0), (255, 255, 255)], pixels(32, True))),
        (32, 16, bmp(32, 4, VGA16, pixels(32, False))),
        (16, 16, bmp(16, 4, VGA16, pixels(16, False))),
    ]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, colours, blob in images:
        bits = 1 if colours == 2 else 4
        entries += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(blob), offset)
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
