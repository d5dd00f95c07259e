# Writes a large 16-bit RGBA PNG without holding it: the picture for picture_bench.
# Usage: make_big_png.py PATH [side, default 6300]
import struct, sys, zlib
path, side = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 6300
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
dark, light = struct.pack('>HHHH', 0x1000, 0x2000, 0x3000, 0xffff), struct.pack('>HHHH', 0xf000, 0xe800, 0xe000, 0xffff)
# Bands of a dark left part, its width changing down the picture: a figure to threshold.
rows = [b'\0' + dark * w + light * (side - w) for w in range(0, side, side // 16)]
z = zlib.compressobj(9)
with open(path, 'wb') as out:
    out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 16, 6, 0, 0, 0)))
    for y in range(side):
        data = z.compress(rows[min(len(rows) - 1, (y * len(rows)) // side)])
        if data:
            out.write(chunk(b'IDAT', data))
    out.write(chunk(b'IDAT', z.flush()) + chunk(b'IEND', b''))
