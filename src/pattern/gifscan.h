#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSize>

#include <vector>

namespace ledterm {

// What a GIF's own blocks say before a pixel is decoded: the logical screen, which Qt's
// reader does not report (its size is the first frame's), and each frame's delay, which it
// reports as 100 ms both for a frame that asks for none and for one that asks for 10 ms.
struct GifScan {
    QSize screen;            // invalid when the device holds no GIF
    std::vector<int> delays; // hundredths of a second, frame by frame; -1 where none is given
    bool brokenOff = false;  // the file ends, or holds what is no GIF block, before its trailer
    QByteArray marker;       // what our own application extension (gifMarkerApplication) holds
};

// Reads from the device's current position, at most maxFrames frames; a file that breaks
// off gives the frames found before that.
GifScan scanGif(QIODevice &device, int maxFrames);

} // namespace ledterm
