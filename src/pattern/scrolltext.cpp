#include "scrolltext.h"

#include <algorithm>

namespace ledterm {

ScrollText makeScrollFrames(const QString &text, const ScrollOptions &options)
{
    ScrollText result;
    QList<uint> characters = text.normalized(QString::NormalizationForm_C).toUcs4();
    if (characters.size() > maxScrollTextLength) {
        characters.resize(maxScrollTextLength);
        result.truncated = true;
    }
    const int gap = std::clamp(options.letterGap, 0, maxLetterGap);

    // The text's columns with a dark matrix's width on either side, so that every frame is
    // a window of eight columns onto it.
    std::vector<quint8> strip(8, 0);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        std::optional<Glyph> glyph = glyphFor(c, options.font);
        if (!glyph) {
            glyph = boxGlyph(options.font);
            const QString name = QString::fromUcs4(&c, 1);
            if (!result.missing.contains(name))
                result.missing << name;
        }
        if (i > 0)
            strip.insert(strip.end(), size_t(gap), 0);
        strip.insert(strip.end(), glyph->columns.begin(), glyph->columns.end());
    }
    const int textColumns = int(strip.size()) - gridSize;
    if (textColumns == 0)
        return result;
    strip.insert(strip.end(), size_t(gridSize), 0);

    const int ms = std::max(options.stepMs, 1);
    const auto frameAt = [&](int start) {
        Frame frame{{}, ms};
        std::copy_n(strip.begin() + start, 8, frame.columns.begin());
        return frame;
    };
    // Right to left, the window slides from the first text column at the right edge to
    // the dark past the end; left to right, from the last column at the left edge back
    // to the dark before the start.
    result.frames.reserve(size_t(textColumns) + 8);
    if (options.direction == ScrollDirection::RightToLeft) {
        for (int start = 1; start <= textColumns + 8; ++start)
            result.frames.push_back(frameAt(start));
    } else {
        for (int start = textColumns + 7; start >= 0; --start)
            result.frames.push_back(frameAt(start));
    }
    return result;
}

} // namespace ledterm
