#pragma once

#include "pattern/patternops.h"

#include <QtGlobal>

#include <array>

class QCheckBox;
class QLineEdit;

namespace ledterm {

// The 8x8 grid of check boxes and the eight boxes that show its column bytes.
class PatternGrid {
public:
    // cells[c][r]: column c, row r, counted from 0.
    using Cells = std::array<std::array<QCheckBox *, gridSize>, gridSize>;
    using ColumnBoxes = std::array<QLineEdit *, gridSize>;

    PatternGrid(const Cells &cells, const ColumnBoxes &boxes) : m_cells(cells), m_boxes(boxes) {}

    // Recomputes every column byte and writes all eight boxes.
    void refreshColumns();
    // Unchecks every checked cell; the boxes follow at the next refresh.
    void clear();
    // The checked cells as column bytes, and the cells set from them; only the cells that
    // differ change, and the boxes follow at the next refresh.
    Pattern pattern() const;
    void setPattern(const Pattern &p);

private:
    Cells m_cells;
    ColumnBoxes m_boxes;
};

} // namespace ledterm
