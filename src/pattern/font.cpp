#include "font.h"

#include "fontdata.h"
#include "fontfile.h"

#include <algorithm>

namespace ledterm {
namespace {

const FontTable &tableOf(Typeface face)
{
    return face == Typeface::Narrow ? font5x8 : font8x8;
}

FontTable tableOf(const FontChoice &font)
{
    return font.file ? font.file->table() : tableOf(font.face);
}

} // namespace

int cellWidth(Typeface face)
{
    return tableOf(face).cellWidth;
}

int cellWidth(const FontChoice &font)
{
    return tableOf(font).cellWidth;
}

std::optional<Glyph> glyphFor(char32_t c, FontChoice font)
{
    const FontTable table = tableOf(font);
    const auto entry = std::lower_bound(table.entries.begin(), table.entries.end(), c,
                                        [](const FontEntry &e, char32_t key) { return e.character < key; });
    if (entry == table.entries.end() || entry->character != c)
        return std::nullopt;
    const auto cell = entry->columns.begin();
    if (!font.proportional)
        return Glyph{std::vector<quint8>(cell, cell + table.cellWidth)};
    const auto end = cell + table.cellWidth;
    const auto lit = [](quint8 column) { return column != 0; };
    const auto first = std::find_if(cell, end, lit);
    if (first == end)
        return Glyph{std::vector<quint8>(blankWidth, 0)};
    const auto last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first), lit).base();
    return Glyph{std::vector<quint8>(first, last)};
}

Glyph boxGlyph(FontChoice font)
{
    // The capitals' rows: the top seven in the 8x8 font, five columns wide; the second to
    // the seventh in the 5x8 one, four wide.
    Glyph box = font.face == Typeface::Narrow ? Glyph{{0x7E, 0x42, 0x42, 0x7E}} : Glyph{{0x7F, 0x41, 0x41, 0x41, 0x7F}};
    if (font.file) {
        // A font of one's own: the whole height of its cell, as wide as it allows up to four.
        const int width = std::clamp(font.file->cellWidth, 2, 4);
        const quint8 full = quint8((1 << font.file->height) - 1);
        const quint8 edges = quint8(1 | (1 << (font.file->height - 1)));
        box.columns.assign(size_t(width), edges);
        box.columns.front() = full;
        box.columns.back() = full;
    }
    if (!font.proportional)
        box.columns.resize(size_t(std::max(cellWidth(font), int(box.columns.size()))), 0);
    return box;
}

} // namespace ledterm
