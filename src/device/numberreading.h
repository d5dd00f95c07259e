#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

namespace ledterm {

// Reads a number the way the value entry box does. Spaces, tabs, carriage returns and
// line feeds are ignored wherever they stand ("1 2" is 12). Then: an optional sign,
// decimal digits with at most one full stop, an optional exponent (E or D, optional sign,
// digits); or &H with hexadecimal digits, &O with octal digits. Letters in either case.
// Reading stops at the first character that cannot continue the number; no digit gives 0.
double readNumber(std::u16string_view text);

// The byte a number stands for: rounded to the nearest integer (halfway to even), then
// the low eight bits of its two's complement. Nothing when the rounded value does not
// fit a signed 32-bit integer.
std::optional<quint8> byteOfNumber(double value);

} // namespace ledterm
