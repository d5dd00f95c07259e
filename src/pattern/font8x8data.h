#pragma once

#include "patternops.h"

#include <span>

namespace ledterm {

// One character of the console font as the build read it: its eight columns, untrimmed.
struct FontEntry {
    char32_t character;
    Pattern columns;
};

// Made at build time from the font file (tools/fontgen); sorted by character.
extern const std::span<const FontEntry> font8x8Entries;

} // namespace ledterm
