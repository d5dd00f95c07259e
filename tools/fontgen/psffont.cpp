/*
 * Parses a console font held wholly in memory. readPsf tells the two formats apart by their first
 * bytes, checks the header and has takeGlyphs cut out the bitmaps before a table reader maps
 * characters to them. That order matters, because both table readers count entries against
 * font.glyphs and succeed only once each glyph's entry has been closed.
 */
#include "psffont.h"

namespace ledterm {
namespace {

// Works from the highest byte down, so the host's own byte order does not matter. The caller makes
// sure that four bytes are there.
quint32 le32(const QByteArray &b, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

PsfReading failed(const QString &why)
{
    return {std::nullopt, why};
}

bool takeGlyphs(PsfFont &font, const QByteArray &file, qsizetype at, quint32 count, quint32 size)
{
    // The product is taken in 64 bits so that a large count cannot wrap round, and a short file is
    // refused before any glyph is added.
    if (qint64(file.size()) - at < qint64(count) * size)
        return false;
    for (quint32 g = 0; g < count; ++g)
        font.glyphs.push_back(file.mid(at + qsizetype(g) * size, size));
    return true;
}

// The PSF1 table: per glyph, 16-bit little-endian characters; 0xFFFE starts the sequences
// (several characters drawn as one glyph), 0xFFFF ends the glyph's entry.
bool readTable1(PsfFont &font, const QByteArray &file, qsizetype at)
{
    int glyph = 0;
    bool inSequences = false;
    for (; at + 1 < file.size() && glyph < int(font.glyphs.size()); at += 2) {
        const quint16 v = quint16(quint8(file[at]) | quint8(file[at + 1]) << 8);
        if (v == 0xFFFF) {
            ++glyph;
            inSequences = false;
        } else if (v == 0xFFFE) {
            inSequences = true;
        } else if (!inSequences) {
            // emplace keeps the first glyph when a character is listed again.
            font.glyphOf.emplace(char32_t(v), glyph);
        }
    }
    return glyph == int(font.glyphs.size());
}

// The PSF2 table: the same, in UTF-8, with 0xFE and 0xFF (bytes UTF-8 never uses).
bool readTable2(PsfFont &font, const QByteArray &file, qsizetype at)
{
    int glyph = 0;
    bool inSequences = false;
    while (at < file.size() && glyph < int(font.glyphs.size())) {
        const quint8 lead = quint8(file[at]);
        if (lead == 0xFF) {
            ++glyph;
            inSequences = false;
            ++at;
            continue;
        }
        if (lead == 0xFE) {
            inSequences = true;
            ++at;
            continue;
        }
        // The lead byte gives the character's length; 0 marks a continuation byte where a lead
        // should be.
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || at + length > file.size())
            return false;
        // The mask keeps the lead's payload bits. For C4 8D the length is 2 and the mask 0x1F, so
        // c starts as 4 and the next byte makes it 0x10D, which is č.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            const quint8 next = quint8(file[at + i]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        // Characters inside a sequence are still decoded, so that the position moves on correctly
        // and bad UTF-8 is refused, but they are not mapped.
        if (!inSequences)
            font.glyphOf.emplace(c, glyph);
        at += length;
    }
    return glyph == int(font.glyphs.size());
}

} // namespace

// The caller keeps glyph, x and y in range, as nothing is checked here. With two bytes a row, x =
// 9 reads bit 6 of the row's second byte.
bool PsfFont::pixel(int glyph, int x, int y) const
{
    const QByteArray &g = glyphs[size_t(glyph)];
    return (quint8(g[y * bytesPerRow + x / 8]) >> (7 - x % 8)) & 1;
}

PsfReading readPsf(const QByteArray &file)
{
    PsfFont font;
    if (file.size() >= 4 && quint8(file[0]) == 0x36 && quint8(file[1]) == 0x04) {
        const quint8 mode = quint8(file[2]);
        const quint8 charSize = quint8(file[3]);
        if (!(mode & 0x02))
            return failed(QStringLiteral("the font has no Unicode table"));
        if (charSize == 0)
            return failed(QStringLiteral("the font's glyphs have no rows"));
        font.width = 8;
        font.height = charSize;
        font.bytesPerRow = 1;
        if (!takeGlyphs(font, file, 4, mode & 0x01 ? 512 : 256, charSize))
            return failed(QStringLiteral("the file ends inside the glyphs"));
        // The table follows the last glyph directly: 256 glyphs of 8 rows put it at 4 + 2048 =
        // 2052.
        if (!readTable1(font, file, 4 + qsizetype(font.glyphs.size()) * charSize))
            return failed(QStringLiteral("the Unicode table is cut short"));
        return {font, {}};
    }
    if (file.size() >= 32 && le32(file, 0) == 0x864AB572) {
        const quint32 headerSize = le32(file, 8), flags = le32(file, 12), count = le32(file, 16);
        const quint32 charSize = le32(file, 20), height = le32(file, 24), width = le32(file, 28);
        if (!(flags & 0x01))
            return failed(QStringLiteral("the font has no Unicode table"));
        // The sides are limited before they are multiplied, so the product stays small. A 12x24
        // font needs two bytes a row, thus a charSize of 48.
        if (width == 0 || height == 0 || width > 64 || height > 64 || count > 0x10000
            || charSize != height * ((width + 7) / 8) || headerSize < 32 || headerSize > quint32(file.size()))
            return failed(QStringLiteral("the header does not describe a usable font"));
        font.width = int(width);
        font.height = int(height);
        font.bytesPerRow = int((width + 7) / 8);
        // The glyphs start at headerSize rather than at 32, so a longer header is stepped over.
        if (!takeGlyphs(font, file, headerSize, count, charSize))
            return failed(QStringLiteral("the file ends inside the glyphs"));
        if (!readTable2(font, file, headerSize + qsizetype(count) * charSize))
            return failed(QStringLiteral("the Unicode table is cut short or not UTF-8"));
        return {font, {}};
    }
    return failed(QStringLiteral("not a PSF1 or PSF2 font"));
}

} // namespace ledterm
