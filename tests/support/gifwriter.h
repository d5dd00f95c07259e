#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRgb>
#include <QSize>

#include <vector>

namespace ledterm::test {

// A GIF89a file built by hand for test fixtures (Qt writes no GIF): a global colour table,
// the Netscape loop extension, and each frame with its Graphic Control Extension.
struct GifFrame {
    QSize size;
    QByteArray indices;        // size.width() * size.height() colour indices, row by row
    int delayCs = 0;           // hundredths of a second, as GIF counts them
    int transparentIndex = -1; // none
    QPoint position{0, 0};     // on the logical screen
    bool control = true;       // false leaves out the Graphic Control Extension: no delay at all
};

// loops 0 repeats for ever.
QByteArray gifFile(QSize screen, const QList<QRgb> &palette, const std::vector<GifFrame> &frames, int loops = 0);

} // namespace ledterm::test
