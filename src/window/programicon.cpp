/*
 * Computes an LED matrix picture pixel by pixel and serves it to Qt through an icon engine. A
 * request passes from pixmap to pictureFor, which picks a drawn size, then to programIconPicture,
 * which colours each pixel with squareDot up to 32 pixels and roundLed above. The engine holds no
 * state, so every request draws afresh.
 */
#include "window/programicon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <cmath>

namespace ledterm {
namespace {

constexpr std::array<const char *, 8> heart{
    ".##..##.", "########", "########", "########", ".######.", "..####..", "...##...", "........",
};
// Must stay ascending: pictureFor takes the first entry that is large enough and falls back on the
// last.
constexpr std::array<int, 4> sizes{16, 32, 48, 256};
constexpr QRgb red = qRgb(255, 0, 0);
constexpr QRgb darkRed = qRgb(128, 0, 0);
constexpr QRgb black = qRgb(0, 0, 0);

// No bounds check: row and column must both be 0 to 7.
bool lit(int row, int column)
{
    return heart[size_t(row)][size_t(column)] == '#';
}

// Dots at 16 and 32 pixels: a 2x2 dot inside each 4-pixel cell, a single pixel in each
// 2-pixel cell.
QRgb squareDot(int size, int x, int y)
{
    // The size must be at least 8, or the cell is 0 and the remainders below divide by zero.
    const int cell = size / 8;
    const int innerX = x % cell;
    const int innerY = y % cell;
    const bool dot = cell > 2 ? (innerX > 0 && innerX < cell - 1 && innerY > 0 && innerY < cell - 1)
                              : (innerX == 0 && innerY == 0);
    if (!dot)
        return black;
    return lit(y / cell, x / cell) ? red : darkRed;
}

// Round LEDs above: the edge pixels blend into the black board. The same arithmetic in
// doubles as the tool that wrote the files, rounding halves to even as it does.
QRgb roundLed(int size, int x, int y)
{
    const double cell = size / 8.0;
    const int r = int(y / cell);
    const int c = int(x / cell);
    const double dx = x + 0.5 - (c + 0.5) * cell;
    const double dy = y + 0.5 - (r + 0.5) * cell;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Coverage falls from 1 to 0 over one pixel around a radius of 0.38 cell. At size 48 the cell
    // is 6, so pixel (0, 2) lies 2.55 from the centre and gets 2.78 - 2.55 = 0.23, a red of 59.
    const double cover = std::max(0.0, std::min(1.0, cell * 0.38 + 0.5 - d));
    const QRgb on = lit(r, c) ? red : darkRed;
    return qRgb(int(std::nearbyint(qRed(on) * cover)), int(std::nearbyint(qGreen(on) * cover)),
                int(std::nearbyint(qBlue(on) * cover)));
}

class ProgramIconEngine : public QIconEngine {
public:
    QIconEngine *clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("ledterm.programicon"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> all;
        for (const int size : sizes)
            all << QSize(size, size);
        return all;
    }

    // The smallest picture that fills the size, or the largest.
    static int pictureFor(const QSize &size)
    {
        const int wanted = std::max(size.width(), size.height());
        for (const int s : sizes) {
            if (s >= wanted)
                return s;
        }
        return sizes.back();
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int s = pictureFor(size);
        // Shrinks to fit but never enlarges: 40x20 picks the 48 picture and gives 20x20, while
        // 300x300 gives 256x256.
        return QSize(s, s).scaled(size, Qt::KeepAspectRatio).boundedTo(QSize(s, s));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QImage picture = programIconPicture(pictureFor(size));
        const QSize actual = actualSize(size, mode, state);
        if (picture.size() != actual)
            picture = picture.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(std::move(picture));
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
};

} // namespace

QImage programIconPicture(int size)
{
    // A new QImage is uninitialized, so the loops must write every pixel; qRgb makes each one
    // opaque.
    QImage picture(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size; ++x)
            line[x] = size <= 32 ? squareDot(size, x, y) : roundLed(size, x, y);
    }
    return picture;
}

QIcon programIcon()
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new ProgramIconEngine);
}

} // namespace ledterm
