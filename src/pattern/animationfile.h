#pragma once

#include "frame.h"

#include <QString>

#include <optional>

namespace ledterm {

// The longest animation file read: ten thousand frames of some fifty characters each, with
// room for comments.
inline constexpr qint64 animationFileMaxBytes = 4 * 1024 * 1024;

// The animation as readable text: a comment header, then one frame a line, its time in ms
// and its eight column bytes ("200  0x3C 0x42 0xA5 0x81 0xA5 0x99 0x42 0x3C").
QString animationToText(const Frames &frames);

struct AnimationReading {
    std::optional<Frames> frames;
    QString error; // which line and why, in the user's words, when there are no frames
};

// Reads what animationToText writes, or the same typed by hand: # starts a comment to the
// end of its line, blank lines count for nothing, the numbers stand apart by spaces, tabs
// or commas. The time is decimal; a byte may also be 0x or $ hex, 0b, % or B binary.
// The first line that cannot be read gives the error and no frames at all.
AnimationReading readAnimation(const QString &text);

} // namespace ledterm
