#pragma once

#include "pattern/ledpicture.h"

#include <QImage>
#include <QPoint>
#include <QString>

namespace ledterm::test {

// Whether each LED of a picture of the module, its board's top left corner at origin,
// shows the pattern: the colour at its centre the lit or the dark LED's. The empty string
// when all do, else the first that does not.
inline QString ledsDiffer(const QImage &picture, QPoint origin, int pitch, const Pattern &columns)
{
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row) {
            const bool lit = (columns[size_t(column)] >> row) & 1;
            const QRgb shown = picture.pixel(origin + ledCentre(column, row, pitch));
            if (shown != (lit ? ledLitColour : ledDarkColour))
                return QStringLiteral("column %1, row %2: #%3 where %4 was meant")
                    .arg(column + 1)
                    .arg(row + 1)
                    .arg(shown & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(lit ? QStringLiteral("lit") : QStringLiteral("dark"));
        }
    return {};
}

} // namespace ledterm::test
