#pragma once

#include "patternops.h"

#include <span>

namespace ledterm {

// One character of a font as the build read it: its columns, untrimmed, those past the
// font's cell dark.
struct FontEntry {
    char32_t character;
    Pattern columns;
};

struct FontTable {
    int cellWidth;                      // the columns each character takes in the font itself, 8 at most
    std::span<const FontEntry> entries; // sorted by character
};

// Made at build time from the font files (tools/fontgen): the 8x8 console font and the
// narrow 5x8 X11 one.
extern const FontTable font8x8;
extern const FontTable font5x8;

} // namespace ledterm
