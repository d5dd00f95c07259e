#pragma once

#include "font.h"
#include "frame.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace ledterm {

enum class ScrollDirection {
    RightToLeft, // the text enters at the right edge and leaves at the left, as it is read
    LeftToRight, // the last letter enters first, at the left edge
    Up,          // the letters stand one under another and rise in from the bottom edge
    Down,        // the first letter comes down in from the top edge, the others after it
};

// How the text moves. Every effect ends with a dark frame, so the animation leaves the
// matrix dark. The wipe, the blink and the letters show the text a page at a time: as many
// whole letters as fit in the eight columns, centred.
enum class TextEffect {
    Scroll,      // one column (or row) a step in the direction, each step stepMs
    Wipe,        // each page wiped in column by column from the left (stepMs a column),
                 // standing holdMs, then wiped out the same way
    Blink,       // each page lit holdMs and dark stepMs, blinks times over
    Letters,     // each letter alone, centred, holdMs, with a dark stepMs between
    PauseScroll, // the text's start at the left edge for holdMs, then a scroll to the left
};

struct ScrollOptions {
    int stepMs = 100;                                         // how long each one-column step stays; at least 1
    ScrollDirection direction = ScrollDirection::RightToLeft; // of the scroll
    int letterGap = 1; // dark columns (rows, up or down) between two letters, 0 to maxLetterGap
    FontChoice font;
    TextEffect effect = TextEffect::Scroll;
    int holdMs = 1000; // how long a whole picture stands (see TextEffect); at least 1
    int blinks = 3;    // 1 to maxBlinks
};

inline constexpr int maxBlinks = 50;

// The effect with its direction as the command line names it: "left" (the scroll to the
// left, as before), "right", "up", "down", "wipe", "blink", "letters", "pause-left".
QString textEffectName(TextEffect effect, ScrollDirection direction);
struct NamedEffect {
    TextEffect effect;
    ScrollDirection direction;
};
std::optional<NamedEffect> textEffectNamed(QStringView name);
QString textEffectNames(); // "left, right, …"

// Longer texts are cut to their first this many characters: at about seven columns a
// letter that is already 7000 steps, over ten minutes at 100 ms.
constexpr int maxScrollTextLength = 1000;
constexpr int maxLetterGap = 8;

struct ScrollText {
    Frames frames;
    QStringList missing;    // characters the font has no glyph for, each once, in text order
    bool truncated = false; // the text was longer than maxScrollTextLength
};

// The frames of the text as options.effect moves it; what follows is the scroll's.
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
