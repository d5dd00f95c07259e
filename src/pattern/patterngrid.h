#pragma once

#include "patternops.h"

#include <QtGlobal>

#include <array>

class QCheckBox;
class QLineEdit;

namespace ledterm {

inline constexpr int patternRows = 8;
inline constexpr int patternColumns = 8;

// The byte of one column: each row's state (0, 1, or 2 for the indeterminate state)
// times its weight, row 1 at the top weighing 1 and row 8 at the bottom 128.
qint16 columnValue(const std::array<int, patternRows> &rowStates);

// The 8x8 grid of check boxes and the eight boxes that show its column bytes.
class PatternGrid {
public:
    // cells[c][r]: column c, row r, counted from 0.
    using Cells = std::array<std::array<QCheckBox *, patternRows>, patternColumns>;
    using ColumnBoxes = std::array<QLineEdit *, patternColumns>;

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
