#pragma once

#include "fontdata.h"

#include <QString>

#include <memory>
#include <vector>

namespace ledterm {

// A running text's font of the user's own: its glyphs read from the file the way the build
// reads its two (tools/fontgen), into the same table.
struct FontFile {
    QString path;
    QString name;                   // the file's name, as the dialog shows it
    int height = 0;                 // rows of the font's cell, 8 at most
    std::vector<FontEntry> entries; // sorted by character

    FontTable table() const { return {cellWidth, entries}; }
    int cellWidth = 0; // 8 at most
};

struct FontFileReading {
    std::shared_ptr<const FontFile> font;
    QString error; // why not, in the user's words
};

// Fonts larger than any bitmap font for an 8x8 matrix: a console font of 512 glyphs of 8x8
// is 4 KiB, an X11 one with thousands of glyphs far below this.
inline constexpr qint64 fontFileMaxBytes = 8 * 1024 * 1024;

// A console font (PSF1 or PSF2 with its Unicode table, .psf or .psf.gz) or an X11 bitmap
// font (PCF or BDF, gzipped or not, with a Unicode map), whose cell is no more than eight
// pixels wide and high.
FontFileReading readFontFile(const QString &path);

} // namespace ledterm
