#pragma once

#include "window/patterngrid.h"

#include <array>

class QLabel;

namespace ledterm {

// The grid's controls: its cells, the boxes under it, the numbers round it.
struct GridControls {
    PatternGrid::Cells cells{}; // cells[c][r], counted from 0
    PatternGrid::ColumnBoxes columnBoxes{};
    std::array<QLabel *, gridSize> columnNumbers{}; // the numbers over the grid
    std::array<QLabel *, gridSize> rowNumbers{};    // the numbers at its right
};

} // namespace ledterm
