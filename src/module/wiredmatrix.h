#pragma once

#include "max7219.h"
#include "pattern/orientation.h"

namespace ledemu {

// The LEDs a module wired that way lights: the columns the driver drives, through the
// module's wiring. Column c + 1 is element c, bit r - 1 row r, as the terminal's grid has it.
ledterm::Pattern wiredMatrix(const Max7219 &driver, ledterm::ModuleWay way);

inline bool litAt(const ledterm::Pattern &matrix, int column, int row)
{
    return (matrix[std::size_t(column - 1)] >> (row - 1)) & 1;
}

} // namespace ledemu
