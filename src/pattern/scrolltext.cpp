#include "scrolltext.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace ledterm {
namespace {

struct EffectName {
    const char *name;
    TextEffect effect;
    ScrollDirection direction;
};

constexpr EffectName effectNames[] = {
    {"left", TextEffect::Scroll, ScrollDirection::RightToLeft},
    {"right", TextEffect::Scroll, ScrollDirection::LeftToRight},
    {"up", TextEffect::Scroll, ScrollDirection::Up},
    {"down", TextEffect::Scroll, ScrollDirection::Down},
    {"wipe", TextEffect::Wipe, ScrollDirection::RightToLeft},
    {"blink", TextEffect::Blink, ScrollDirection::RightToLeft},
    {"letters", TextEffect::Letters, ScrollDirection::RightToLeft},
    {"pause-left", TextEffect::PauseScroll, ScrollDirection::RightToLeft},
};

using Columns = std::vector<quint8>;

// The glyphs of the text in order, each as its columns; what the font lacks as its box.
std::vector<Columns> glyphsOf(const QList<uint> &characters, const FontChoice &font, QStringList &missing)
{
    std::vector<Columns> glyphs;
    glyphs.reserve(size_t(characters.size()));
    for (const uint code : characters) {
        const char32_t c = code;
        std::optional<Glyph> glyph = glyphFor(c, font);
        if (!glyph) {
            glyph = boxGlyph(font);
            const QString name = QString::fromUcs4(&c, 1);
            if (!missing.contains(name))
                missing << name;
        }
        glyphs.push_back(std::move(glyph->columns));
    }
    return glyphs;
}

// The columns side by side, gap dark columns between two.
Columns joined(const std::vector<Columns> &glyphs, size_t from, size_t to, int gap)
{
    Columns out;
    for (size_t i = from; i < to; ++i) {
        if (i > from)
            out.insert(out.end(), size_t(gap), 0);
        out.insert(out.end(), glyphs[i].begin(), glyphs[i].end());
    }
    return out;
}

// At most eight columns in the middle of the matrix, the odd one to the left.
Pattern centred(const Columns &columns)
{
    Pattern p{};
    const size_t width = std::min<size_t>(columns.size(), gridSize);
    const size_t left = (gridSize - width) / 2;
    std::copy_n(columns.begin(), width, p.begin() + qsizetype(left));
    return p;
}

// The text a page at a time: as many whole letters as fit in eight columns with their gaps
// (always at least one), centred.
std::vector<Pattern> pagesOf(const std::vector<Columns> &glyphs, int gap)
{
    std::vector<Pattern> pages;
    for (size_t from = 0; from < glyphs.size();) {
        size_t to = from + 1;
        while (to < glyphs.size() && joined(glyphs, from, to + 1, gap).size() <= size_t(gridSize))
            ++to;
        pages.push_back(centred(joined(glyphs, from, to, gap)));
        from = to;
    }
    return pages;
}

void scrollAcross(const Columns &text, const ScrollOptions &options, int ms, Frames &frames)
{
    // The text's columns with a dark matrix's width on either side, so that every frame is
    // a window of eight columns onto it.
    Columns strip(gridSize, 0);
    strip.insert(strip.end(), text.begin(), text.end());
    strip.insert(strip.end(), size_t(gridSize), 0);
    const int textColumns = int(text.size());
    const auto frameAt = [&](int start, int frameMs) {
        Frame frame{{}, frameMs};
        std::copy_n(strip.begin() + start, gridSize, frame.columns.begin());
        return frame;
    };
    // Right to left, the window slides from the first text column at the right edge to
    // the dark past the end; left to right, from the last column at the left edge back
    // to the dark before the start. Paused, it starts with the text's start at the left
    // edge, standing.
    frames.reserve(size_t(textColumns) + 8);
    if (options.effect == TextEffect::PauseScroll) {
        frames.push_back(frameAt(gridSize, std::max(options.holdMs, 1)));
        for (int start = gridSize + 1; start <= textColumns + 8; ++start)
            frames.push_back(frameAt(start, ms));
    } else if (options.direction == ScrollDirection::RightToLeft) {
        for (int start = 1; start <= textColumns + 8; ++start)
            frames.push_back(frameAt(start, ms));
    } else {
        for (int start = textColumns + 7; start >= 0; --start)
            frames.push_back(frameAt(start, ms));
    }
}

// Up and down, the letters stand centred one under another, gap dark rows between: a row
// is the byte of its eight LEDs, bit c - 1 column c.
void scrollUpOrDown(const std::vector<Columns> &glyphs, int gap, bool up, int ms, Frames &frames)
{
    std::vector<quint8> rows(gridSize, 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // Coming down, the first letter must come first: it stands lowest.
        const Pattern letter = centred(glyphs[up ? i : glyphs.size() - 1 - i]);
        if (i > 0)
            rows.insert(rows.end(), size_t(gap), 0);
        for (int r = 0; r < gridSize; ++r) {
            quint8 row = 0;
            for (int c = 0; c < gridSize; ++c)
                row |= quint8(((letter[size_t(c)] >> r) & 1) << c);
            rows.push_back(row);
        }
    }
    rows.insert(rows.end(), size_t(gridSize), 0);
    const int textRows = int(rows.size()) - 2 * gridSize;
    const auto frameAt = [&](int top) {
        Frame frame{{}, ms};
        for (int r = 0; r < gridSize; ++r)
            for (int c = 0; c < gridSize; ++c)
                frame.columns[size_t(c)] |= quint8(((rows[size_t(top + r)] >> c) & 1) << r);
        return frame;
    };
    if (up) {
        for (int top = 1; top <= textRows + 8; ++top)
            frames.push_back(frameAt(top));
    } else {
        for (int top = textRows + 7; top >= 0; --top)
            frames.push_back(frameAt(top));
    }
}

} // namespace

QString textEffectName(TextEffect effect, ScrollDirection direction)
{
    for (const EffectName &e : effectNames) {
        if (e.effect == effect && (effect != TextEffect::Scroll || e.direction == direction))
            return QString::fromLatin1(e.name);
    }
    return {};
}

std::optional<NamedEffect> textEffectNamed(QStringView name)
{
    for (const EffectName &e : effectNames) {
        if (name == QLatin1StringView(e.name))
            return NamedEffect{e.effect, e.direction};
    }
    return std::nullopt;
}

QString textEffectNames()
{
    QStringList names;
    for (const EffectName &e : effectNames)
        names << QString::fromLatin1(e.name);
    return names.join(QStringLiteral(", "));
}

ScrollText makeScrollFrames(const QString &text, const ScrollOptions &options)
{
    ScrollText result;
    QList<uint> characters = text.normalized(QString::NormalizationForm_C).toUcs4();
    if (characters.size() > maxScrollTextLength) {
        characters.resize(maxScrollTextLength);
        result.truncated = true;
    }
    const int gap = std::clamp(options.letterGap, 0, maxLetterGap);
    const std::vector<Columns> glyphs = glyphsOf(characters, options.font, result.missing);
    const Columns all = joined(glyphs, 0, glyphs.size(), gap);
    if (all.empty())
        return result;

    const int ms = std::max(options.stepMs, 1);
    const int holdMs = std::max(options.holdMs, 1);
    Frames &frames = result.frames;
    switch (options.effect) {
    case TextEffect::Scroll:
        if (options.direction == ScrollDirection::Up || options.direction == ScrollDirection::Down)
            scrollUpOrDown(glyphs, gap, options.direction == ScrollDirection::Up, ms, frames);
        else
            scrollAcross(all, options, ms, frames);
        break;
    case TextEffect::PauseScroll: scrollAcross(all, options, ms, frames); break;
    case TextEffect::Wipe:
        for (const Pattern &page : pagesOf(glyphs, gap)) {
            // In from the left a column a step, the whole page standing; then out the same way.
            for (int shown = 1; shown <= gridSize; ++shown) {
                Frame frame{{}, shown == gridSize ? holdMs : ms};
                std::copy_n(page.begin(), shown, frame.columns.begin());
                frames.push_back(frame);
            }
            for (int gone = 1; gone <= gridSize; ++gone) {
                Frame frame{page, ms};
                std::fill_n(frame.columns.begin(), gone, 0);
                frames.push_back(frame);
            }
        }
        break;
    case TextEffect::Blink: {
        const int blinks = std::clamp(options.blinks, 1, maxBlinks);
        for (const Pattern &page : pagesOf(glyphs, gap)) {
            for (int b = 0; b < blinks; ++b) {
                frames.push_back({page, holdMs});
                frames.push_back({Pattern{}, ms});
            }
        }
        break;
    }
    case TextEffect::Letters:
        for (const Columns &glyph : glyphs) {
            frames.push_back({centred(glyph), holdMs});
            frames.push_back({Pattern{}, ms});
        }
        break;
    }
    return result;
}

} // namespace ledterm
