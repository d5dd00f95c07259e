#pragma once

#include "psffont.h"

#include <QString>

namespace ledterm {

// Reads an X11 bitmap font (PCF, gzipped or not) through FreeType into the same shape as a
// console font: the glyphs drawn on cells of the font's full height and widest advance,
// the baseline where the font's ascent puts it. Only a font with a Unicode map is taken,
// since that map is what says which character each glyph is.
PsfReading readPcf(const QString &path);

} // namespace ledterm
