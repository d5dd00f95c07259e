# Writes a large 8-bit paletted BMP without holding it: another picture for picture_bench,
# of a format Qt decodes only whole.
# Usage: make_big_bmp.py PATH [side, default 6300]
import struct, sys
path, side = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 6300
stride = (side + 3) // 4 * 4
palette = b''.join(struct.pack('<BBBB', v, v, v, 0) for v in range(256))
offset = 14 + 40 + len(palette)
with open(path, 'wb') as out:
    out.write(b'BM' + struct.pack('<IHHI', offset + stride * side, 0, 0, offset))
    out.write(struct.pack('<IiiHHIIiiII', 40, side, side, 1, 8, 0, stride * side, 2835, 2835, 256, 0) + palette)
    # Bands of a dark left part, its width changing up the picture (rows go bottom up).
    for y in range(side):
        w = (y * 16 // side) * side // 16
        out.write(b'\x10' * w + b'\xf0' * (side - w) + b'\0' * (stride - side))
