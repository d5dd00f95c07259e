/*
 * Paints a pattern as round LEDs and reads one back from its centre pixel; both go through
 * ledCentre, so they agree on where each LED lies.
 */
#include "window/grid/matrixpicture.h"

#include <QPainter>

namespace ledterm {
namespace {

const QColor board(20, 20, 20);
const QColor lit(255, 40, 30);
const QColor dark(70, 30, 30);

double pitch(int side)
{
    // Kept fractional: a side of 100 gives 12.5, so the LEDs still span the whole board.
    return side / double(gridSize);
}

} // namespace

QImage MatrixPicture::draw(const Pattern &pattern, int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(board);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = pitch(side) * 0.38;
    for (int c = 1; c <= int(gridSize); ++c) {
        for (int r = 1; r <= int(gridSize); ++r) {
            // Bit 0 of a column's byte is the top row.
            painter.setBrush((pattern[size_t(c - 1)] >> (r - 1)) & 1 ? lit : dark);
            painter.drawEllipse(QPointF(ledCentre(c, r, side)), radius, radius);
        }
    }
    return picture;
}

QPoint MatrixPicture::ledCentre(int column, int row, int side)
{
    const double p = pitch(side);
    // At side 160 the pitch is 20: column 1 centres on 10, column 8 on 150.
    return QPoint(int((column - 0.5) * p), int((row - 0.5) * p));
}

bool MatrixPicture::looksLit(const QImage &picture, int column, int row)
{
    const int side = std::min(picture.width(), picture.height());
    // 160 lies between the reds of dark (70) and lit (255).
    return QColor(picture.pixel(ledCentre(column, row, side))).red() > 160;
}

} // namespace ledterm
