#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace ledterm {

// A character's picture for a running text: its columns left to right, in the matrix's
// order (bit 0 is the top row), as narrow as its ink so that letters stand close.
struct Glyph {
    std::vector<quint8> columns;

    int width() const { return int(columns.size()); }
    friend bool operator==(const Glyph &, const Glyph &) = default;
};

// How many dark columns a blank glyph (the space, the no-break space) takes: with the
// usual one-column gap on each side, words stand four dark columns apart, about half a
// letter, against one between letters.
constexpr int blankWidth = 2;

// The character's glyph in the 8x8 console font (Uni2-VGA8 from Debian's
// console-setup-linux), its empty columns on both sides trimmed away. Nothing for a
// character the font has no glyph for, and for controls.
std::optional<Glyph> glyphFor(char32_t c);

// The outlined box shown in place of a character the font has no glyph for.
Glyph boxGlyph();

} // namespace ledterm
