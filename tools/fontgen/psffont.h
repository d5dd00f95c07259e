#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>
#include <vector>

namespace ledterm {

// A console font in the PC Screen Font format (PSF1 or PSF2) with its Unicode table: the
// glyph bitmaps and which glyph each character is drawn with.
struct PsfFont {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    std::vector<QByteArray> glyphs;  // each glyph's rows, top first, leftmost pixel in bit 7
    std::map<char32_t, int> glyphOf; // a character's glyph; sequences are left out

    bool pixel(int glyph, int x, int y) const;
};

struct PsfReading {
    std::optional<PsfFont> font;
    QString error; // why there is no font
};

// Reads an uncompressed PSF file. A font without a Unicode table is refused: its glyph
// order alone does not say which character each glyph is.
PsfReading readPsf(const QByteArray &file);

} // namespace ledterm
