#pragma once

#include "frame.h"
#include "patternops.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace ledterm {

// Picture files read into frames, and a picture turned into an 8x8 pattern: dark is ink
// on paper and lights its LED.

// One picture of a file: a still has one, an animated GIF one per frame, each with the
// time it stays shown.
struct ImageFrame {
    QImage image;
    int ms = 0;
};

struct ImageReading {
    std::vector<ImageFrame> frames; // empty when the file was refused
    QSize size;                     // the picture's own size; its frames may be kept smaller
    QString error;                  // why it was refused, in the user's words
    QStringList notes;              // what was changed on the way in: delays given, frames left out
    // A picture this program saved (a GIF or PNG with its marker): the frames it shows and
    // their times, as they were saved; frames then holds only the first picture, to look at.
    std::optional<Frames> own;
};

// What a file may hold before it is refused or cut short; far beyond any picture meant
// for an 8x8 matrix, well below what would freeze the program or run it out of memory.
struct ImageLimits {
    qint64 maxPixels = 40'000'000;      // of one picture, judged from the header before decoding
    int maxFrames = 1000;               // of an animation; the rest are left out
    qint64 maxTotalPixels = 64'000'000; // of all frames together; the rest are left out
    qint64 maxFileBytes = 64 << 20;     // of the file, read whole before anything is decoded
    // A larger picture is kept reduced by a whole factor to at most this on its longer
    // side, averaged box by box: more than enough for 8x8 cells and a preview. A PNG is
    // reduced row by row as it decodes and a JPEG decodes at the reduced size, so neither
    // is ever held whole; other formats are held whole once as their decoder gives them
    // (8-bit indexed for a paletted BMP or GIF), at most maxPixels, and reduced a strip of
    // rows at a time, never copied whole to 32 bits: a 6300 x 6300 paletted BMP peaks near
    // 100 MB (its 40 MB of bytes and 40 MB decoded). 0: kept whole.
    int keptSide = 1024;
};

// A cell darker than this lights, unless the user chooses otherwise.
inline constexpr int defaultImageThreshold = 128;

// A frame of an animation that gives no time of its own (0 or none) stays this long.
inline constexpr int defaultFrameMs = 100;

// Reads a still picture (PNG, BMP, JPEG, GIF, whatever Qt's image readers take) or each
// frame of an animated GIF. Only a regular file is opened. A refusal leaves no frames and
// says why.
ImageReading readImage(const QString &path, const ImageLimits &limits = {});
// The same for a file's bytes already read (standard input, say).
ImageReading readImageBytes(const QByteArray &bytes, const ImageLimits &limits = {});
// Whether the bytes begin as one of the picture formats Qt reads.
bool isImage(const QByteArray &bytes);

// The mean luminance (0 black .. 255 white) of each of the 8x8 cells, [column][row] as in
// a pattern: the area average over each cell's share of the picture. The picture is fitted
// whole and centred, its aspect kept, and the rest of a non-square picture's square is
// paper (white), as are transparent pixels.
using GrayLevels = std::array<std::array<quint8, 8>, 8>;
GrayLevels grayLevels(const QImage &image);

// A cell darker than the threshold (its level below it) lights its LED; invert turns that
// round. Threshold 0 lights nothing, and white paper never lights.
Pattern toPattern(const GrayLevels &levels, int threshold, bool invert);
Pattern toPattern(const QImage &image, int threshold, bool invert);
// Every frame of a reading, with its time; a picture of ours gives its own frames, whatever
// the threshold.
Frames toFrames(const ImageReading &reading, int threshold, bool invert);

} // namespace ledterm
