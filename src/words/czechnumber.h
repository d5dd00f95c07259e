#pragma once

#include <QString>

namespace ledterm {

// A number as the user reads it in a message: Czech decimal comma and thousands grouped
// by a no-break space ("3 200", "4,17"), at most `decimals` places, no trailing zeros.
QString czechNumber(double value, int decimals = 2);

} // namespace ledterm
