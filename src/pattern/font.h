#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

namespace ledterm {

// A character's picture for a running text: its columns left to right, in the matrix's
// order (bit 0 is the top row).
struct Glyph {
    std::vector<quint8> columns;

    int width() const { return int(columns.size()); }
    friend bool operator==(const Glyph &, const Glyph &) = default;
};

enum class Typeface {
    Wide,   // Uni2-VGA8 from Debian's console-setup-linux: eight columns a character
    Narrow, // the misc-fixed 5x8 from Debian's xfonts-base: five columns a character
};

struct FontFile;

struct FontChoice {
    Typeface face = Typeface::Wide;
    // Each glyph as narrow as its ink, so that letters stand as close as the gap says;
    // otherwise each takes the font's whole cell, its own blank columns included.
    bool proportional = true;
    // A font of the user's own, read from a file (fontfile.h); it stands in for face.
    std::shared_ptr<const FontFile> file;

    friend bool operator==(const FontChoice &, const FontChoice &) = default;
};

// How many dark columns a blank glyph (the space, the no-break space) takes when set
// proportionally: with the usual one-column gap on each side, words stand four dark
// columns apart, about half a letter, against one between letters.
constexpr int blankWidth = 2;

// The columns a character takes in the typeface when not set proportionally.
int cellWidth(Typeface face);
int cellWidth(const FontChoice &font);

// The character's glyph in the chosen font. Nothing for a character the font has no glyph
// for, and for controls.
std::optional<Glyph> glyphFor(char32_t c, FontChoice font = {});

// The outlined box shown in place of a character the font has no glyph for, as tall as the
// font's capitals; in a whole cell when not proportional.
Glyph boxGlyph(FontChoice font = {});

} // namespace ledterm
