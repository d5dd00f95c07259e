/*
 * Builds a whole GIF in memory, in file order: header and screen size, colour table, loop
 * extension, the frames, then the closing semicolon. One code size, derived from the palette
 * length, sets both the colour table's size and the width of the LZW codes, so the two must agree.
 * Nothing is kept between calls.
 */
#include "gifwriter.h"

#include <QtGlobal>

namespace ledterm::test {

namespace {

// Low byte first, as GIF stores its numbers; bits above the 16th are dropped. 300 goes out as 44,
// 1.
void put16(QByteArray &out, int value)
{
    out.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
}

// LZW that never grows its table past one entry: a clear code before every two indices
// keeps every code the starting width, which any decoder must take.
QByteArray lzw(const QByteArray &indices, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    const int width = minCodeSize + 1;
    QByteArray packed;
    quint32 bits = 0;
    int count = 0;
    // Codes fill each byte from its lowest bit up. With minCodeSize 2, the single index 1 becomes
    // the codes 4, 1, 5 at three bits each, packed as 0x4C, 0x01.
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += width;
        while (count >= 8) {
            packed.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    for (qsizetype i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0)
            put(clear);
        // An index must be below clear, or it reads as a control code. The cast keeps indices over
        // 127 from turning negative.
        put(quint8(indices[i]));
    }
    put(end);
    if (count > 0)
        packed.append(char(bits & 0xff));

    QByteArray blocks;
    // A block's length must fit its one byte: 300 packed bytes become blocks of 255 and 45. The
    // zero length after them ends the data.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        blocks.append(char(block.size())).append(block);
    }
    return blocks.append('\0');
}

} // namespace

QByteArray gifFile(QSize screen, const QList<QRgb> &palette, const std::vector<GifFrame> &frames, int loops)
{
    int tableBits = 2; // the smallest LZW code size GIF allows
    while ((1 << tableBits) < palette.size())
        ++tableBits;
    Q_ASSERT(tableBits <= 8);

    QByteArray out("GIF89a");
    put16(out, screen.width());
    put16(out, screen.height());
    out.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1))); // a global table
    out.append('\0').append('\0');                                     // background, aspect
    // The header can only state a power of two, so five colours give eight entries, the last three
    // black.
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }

    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
    put16(out, loops);
    out.append('\0');

    for (const GifFrame &f : frames) {
        Q_ASSERT(f.indices.size() == qsizetype(f.size.width()) * f.size.height());
        if (f.control) {
            out.append("\x21\xf9\x04", 3);
            out.append(char((1 << 2) | (f.transparentIndex >= 0 ? 1 : 0))); // dispose: leave in place
            put16(out, f.delayCs);
            out.append(char(f.transparentIndex >= 0 ? f.transparentIndex : 0)).append('\0');
        }

        out.append(',');
        put16(out, f.position.x());
        put16(out, f.position.y());
        put16(out, f.size.width());
        put16(out, f.size.height());
        out.append('\0'); // no local table, not interlaced
        out.append(char(tableBits)).append(lzw(f.indices, tableBits));
    }
    return out.append(';');
}

} // namespace ledterm::test
