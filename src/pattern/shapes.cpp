/*
 * Turns cell coordinates into patterns for drawing: a line, a rectangle or a connected region
 * comes back as a mask, which withCells can then light or darken in another pattern. Nothing is
 * kept between calls. Shapes are written through put, which drops cells off the grid, whereas
 * isLit indexes and shifts unchecked, so regionCells tests onGrid before calling it.
 */
#include "shapes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ledterm {
namespace {

bool onGrid(QPoint p)
{
    return p.x() >= 0 && p.x() < int(gridSize) && p.y() >= 0 && p.y() < int(gridSize);
}

void put(Pattern &cells, QPoint p)
{
    if (onGrid(p))
        cells[size_t(p.x())] |= quint8(1 << p.y());
}

bool isLit(const Pattern &p, QPoint at)
{
    return (p[size_t(at.x())] >> at.y()) & 1;
}

} // namespace

Pattern lineCells(QPoint from, QPoint to)
{
    Pattern cells{};
    // dy is kept negative, so error weighs both axes in one sum: (0,0) to (3,1) starts at 3 - 1 =
    // 2 and lights (0,0), (1,0), (2,1), (3,1).
    const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    for (QPoint p = from;;) {
        put(cells, p);
        if (p == to)
            break;
        // Taken before either step, so both tests see the same error and one pass can move
        // diagonally.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.rx() += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.ry() += sy;
        }
    }
    return cells;
}

Pattern rectangleCells(QPoint corner, QPoint opposite, bool filled)
{
    Pattern cells{};
    const int left = std::min(corner.x(), opposite.x()), right = std::max(corner.x(), opposite.x());
    const int top = std::min(corner.y(), opposite.y()), bottom = std::max(corner.y(), opposite.y());
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            if (filled || x == left || x == right || y == top || y == bottom)
                put(cells, {x, y});
    return cells;
}

Pattern regionCells(const Pattern &lit, QPoint start)
{
    Pattern region{};
    if (!onGrid(start))
        return region;
    const bool state = isLit(lit, start);
    std::vector<QPoint> todo{start};
    put(region, start);
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint next = p + step;
            // region doubles as the visited set; marking a cell as it is pushed queues it only
            // once, so the loop ends.
            if (onGrid(next) && isLit(lit, next) == state && !isLit(region, next)) {
                put(region, next);
                todo.push_back(next);
            }
        }
    }
    return region;
}

Pattern withCells(const Pattern &p, const Pattern &cells, bool lit)
{
    Pattern out = p;
    for (size_t c = 0; c < out.size(); ++c)
        out[c] = lit ? quint8(out[c] | cells[c]) : quint8(out[c] & ~cells[c]);
    return out;
}

} // namespace ledterm
