/*
 * Finds a character by binary search in the sorted font table and trims the dark columns from both
 * sides of its picture, leaving those inside it.
 */
#include "font8x8.h"

#include "font8x8data.h"

#include <algorithm>

namespace ledterm {

std::optional<Glyph> glyphFor(char32_t c)
{
    const auto entry = std::lower_bound(font8x8Entries.begin(), font8x8Entries.end(), c,
                                        [](const FontEntry &e, char32_t key) { return e.character < key; });
    if (entry == font8x8Entries.end() || entry->character != c)
        return std::nullopt;
    const Pattern &columns = entry->columns;
    const auto lit = [](quint8 column) { return column != 0; };
    const auto first = std::find_if(columns.begin(), columns.end(), lit);
    // An all-dark entry has no ink to trim to, so it gets a fixed width instead of an empty glyph.
    if (first == columns.end())
        return Glyph{std::vector<quint8>(blankWidth, 0)};
    const auto last = std::find_if(columns.rbegin(), columns.rend(), lit).base();
    return Glyph{std::vector<quint8>(first, last)};
}

Glyph boxGlyph()
{
    // Rows 1 to 7, the height of the font's capitals, five columns wide.
    return Glyph{{0x7F, 0x41, 0x41, 0x41, 0x7F}};
}

} // namespace ledterm
