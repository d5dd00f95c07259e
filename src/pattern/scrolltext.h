#pragma once

#include "font.h"
#include "frame.h"

#include <QString>
#include <QStringList>

namespace ledterm {

enum class ScrollDirection {
    RightToLeft, // the text enters at the right edge and leaves at the left, as it is read
    LeftToRight, // the last letter enters first, at the left edge
};

struct ScrollOptions {
    int stepMs = 100;  // how long each one-column step stays; at least 1
    ScrollDirection direction = ScrollDirection::RightToLeft;
    int letterGap = 1; // dark columns between two letters, 0 to maxLetterGap
    FontChoice font;
};

// Longer texts are cut to their first this many characters: at about seven columns a
// letter that is already 7000 steps, over ten minutes at 100 ms.
constexpr int maxScrollTextLength = 1000;
constexpr int maxLetterGap = 8;

struct ScrollText {
    Frames frames;
    QStringList missing;    // characters the font has no glyph for, each once, in text order
    bool truncated = false; // the text was longer than maxScrollTextLength
};

// The frames that move the text across the matrix one column a step. The matrix is dark
// before the first frame, which shows the text's first column at the entering edge; the
// last frame is dark again, the step after the last column has left, so that the
// animation leaves the matrix dark. There are as many frames as the text has columns, plus
// eight. A character without a glyph in the chosen font is shown as its
// boxGlyph() and named in `missing`.
// Text is read as composed characters, so "r" with a combining caron is "ř". An empty
// text gives no frames.
ScrollText makeScrollFrames(const QString &text, const ScrollOptions &options = {});

} // namespace ledterm
