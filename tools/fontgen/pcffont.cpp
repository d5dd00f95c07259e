/*
 * Reads a bitmap font through FreeType and redraws each mapped character on a cell of one common
 * size. The font's single size gives the cell and the baseline, then a walk over the Unicode map
 * renders the glyphs and copies their ink into packed rows. The first problem ends the reading
 * with a message and no font, so a caller never gets part of one.
 */
#include "pcffont.h"

#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace ledterm {
namespace {

PsfReading failed(const QString &why)
{
    return {std::nullopt, why};
}

struct LibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

} // namespace

PsfReading readPcf(const QString &path)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return failed(QStringLiteral("FreeType does not start"));
    // Declared before the face, so it is destroyed after it: FT_Done_FreeType also frees the
    // library's faces, and a later FT_Done_Face would touch freed memory.
    const std::unique_ptr<FT_LibraryRec_, LibraryDone> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(rawLibrary, QFile::encodeName(path).constData(), 0, &rawFace) != 0)
        return failed(QStringLiteral("not a font FreeType reads"));
    const std::unique_ptr<FT_FaceRec_, FaceDone> face(rawFace);
    if (FT_HAS_FIXED_SIZES(rawFace) == 0 || FT_IS_SCALABLE(rawFace))
        return failed(QStringLiteral("not a bitmap font"));
    if (FT_Select_Charmap(rawFace, FT_ENCODING_UNICODE) != 0)
        return failed(QStringLiteral("the font has no Unicode map"));
    // The ascent and descent of a bitmap font are those of its one size, in whole pixels.
    if (FT_Select_Size(rawFace, 0) != 0)
        return failed(QStringLiteral("the font's size cannot be chosen"));
    // FreeType counts in 64ths of a pixel and gives the descender as negative below the baseline:
    // 448 and -64 become ascent 7 and descent 1, a cell 8 high.
    const int ascent = int(rawFace->size->metrics.ascender / 64);
    const int descent = int(-rawFace->size->metrics.descender / 64);
    if (ascent < 0 || descent < 0)
        return failed(QStringLiteral("the font's ascent and descent are no usable size"));

    PsfFont font;
    font.width = int(rawFace->size->metrics.max_advance / 64);
    font.height = ascent + descent;
    if (font.width <= 0 || font.width > 64 || font.height <= 0 || font.height > 64)
        return failed(QStringLiteral("the font's cell of %1x%2 is no usable size").arg(font.width).arg(font.height));
    // Rows are padded to whole bytes: width 8 takes one byte, width 9 two.
    font.bytesPerRow = (font.width + 7) / 8;

    FT_UInt index = 0;
    // A glyph index of 0 marks the end of the map.
    for (FT_ULong c = FT_Get_First_Char(rawFace, &index); index != 0; c = FT_Get_Next_Char(rawFace, c, &index)) {
        if (FT_Load_Glyph(rawFace, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            return failed(QStringLiteral("the glyph of U+%1 does not load").arg(quint32(c), 4, 16, QLatin1Char('0')));
        const FT_GlyphSlot slot = rawFace->glyph;
        const FT_Bitmap &bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
            return failed(QStringLiteral("the glyphs are not one bit a pixel"));
        QByteArray rows(font.height * font.bytesPerRow, 0);
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            for (unsigned x = 0; x < bitmap.width; ++x) {
                // Rows of the source lie pitch bytes apart, which can be more than the width
                // needs. The leftmost pixel is the highest bit.
                if (!((bitmap.buffer[int(y) * bitmap.pitch + int(x / 8)] >> (7 - x % 8)) & 1))
                    continue;
                // Moves the pixel from the glyph's own box to the cell. With ascent 7 and
                // bitmap_top 5, the bitmap's first row lands on cell row 2.
                const int cellX = slot->bitmap_left + int(x);
                const int cellY = ascent - slot->bitmap_top + int(y);
                // Only set pixels get this far, so a blank margin may reach over the cell's edge.
                if (cellX < 0 || cellX >= font.width || cellY < 0 || cellY >= font.height)
                    return failed(QStringLiteral("the glyph of U+%1 has ink outside its cell")
                                      .arg(quint32(c), 4, 16, QLatin1Char('0')));
                rows[cellY * font.bytesPerRow + cellX / 8] = char(quint8(rows[cellY * font.bytesPerRow + cellX / 8])
                                                                  | (0x80 >> (cellX % 8)));
            }
        }
        // The index is taken before the push, so it names the glyph about to be added. Characters
        // that share a glyph in the font each get their own copy.
        font.glyphOf.emplace(char32_t(c), int(font.glyphs.size()));
        font.glyphs.push_back(rows);
    }
    if (font.glyphs.empty())
        return failed(QStringLiteral("the font maps no character"));
    return {font, {}};
}

} // namespace ledterm
