#pragma once

#include "patternops.h"

#include <QPoint>

namespace ledterm {

// The cells of shapes drawn on the grid, as a pattern's bits: bit r of byte c is column c,
// row r (both from 0; x is the column, y the row). Points outside the grid draw nothing
// there; the part of a shape inside still shows.

// Bresenham's line from one cell to the other, both ends included.
Pattern lineCells(QPoint from, QPoint to);
// The rectangle with the two cells at opposite corners: its outline, or every cell in it.
Pattern rectangleCells(QPoint corner, QPoint opposite, bool filled);
// The cells joined to start by sides (not corners) through cells of start's state in
// lit, start itself included; nothing when start is off the grid.
Pattern regionCells(const Pattern &lit, QPoint start);
// p with the cells set lit or dark.
Pattern withCells(const Pattern &p, const Pattern &cells, bool lit);

} // namespace ledterm
