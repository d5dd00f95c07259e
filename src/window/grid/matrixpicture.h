#pragma once

#include "pattern/patternops.h"

#include <QImage>
#include <QPoint>

namespace ledterm {

// An 8x8 pattern drawn as the matrix shows it: lit LEDs red, dark ones dim, on a black
// board, side pixels square. Column 1 is on the left, row 1 at the top, as in the grid.
class MatrixPicture {
public:
    static QImage draw(const Pattern &pattern, int side);
    // The middle of the LED in column c, row r (both from 1) in a picture that size.
    static QPoint ledCentre(int column, int row, int side);
    // Whether that LED looks lit in such a picture: what a viewer, or a test, reads back.
    static bool looksLit(const QImage &picture, int column, int row);
};

} // namespace ledterm
