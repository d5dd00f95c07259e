#pragma once

#include "cli/commandline.h"
#include "pattern/frame.h"

#include <QString>
#include <QStringList>

namespace ledterm {

// What a run without a window is to send, read before the port opens, so that a file
// that fails sends nothing.
struct ShowInput {
    Frames frames;     // a pattern is one frame; empty when refused
    QString error;     // why, in the window's words, when there are no frames
    QStringList notes; // what was changed on the way in (a GIF's delays, glyphs the font lacks)
};

// --send: a pattern file or a picture (its first frame); --play: an animation file or a
// picture's frames; --text: the running text's frames. Files go through the readers that
// cannot block and under the window's size limits; "-" is standard input. A picture is
// told by its first bytes, with the window's default threshold.
// fontFile, when given, is the running text's font, read first.
ShowInput readShowInput(Showing showing, const QString &input, const ScrollOptions &scroll,
                        const QString &fontFile = {});

// What --export makes code of: a file is a pattern (still), an animation, or a picture (its
// frames; one frame still); Showing::Text the running text's frames.
struct ExportInput {
    ShowInput read;
    bool still = false; // one picture that stays, no frames with times
};
ExportInput readExportInput(Showing showing, const QString &input, const ScrollOptions &scroll,
                            const QString &fontFile = {});

} // namespace ledterm
