#pragma once

#include "device/max7219registers.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace ledterm {

// The matrix's width and height: a column for each of the MAX7219's digits, a row for
// each bit of a digit's byte.
inline constexpr int gridSize = max7219::digitCount;

// A pattern as its eight column bytes: element c is column c + 1 (left to right), bit
// r - 1 of it is row r (row 1 at the top is bit 0), as the column boxes show them.
using Pattern = std::array<quint8, gridSize>;

// The byte of one column: each row's state (0, 1, or 2 for a cell in its third state)
// times its weight, row 1 at the top weighing 1 and row 8 at the bottom 128.
qint16 columnValue(const std::array<int, gridSize> &rowStates);

Pattern inverted(const Pattern &p);
// Shifts lose the row or column that leaves; dark LEDs come in on the other side.
Pattern shiftedUp(const Pattern &p);
Pattern shiftedDown(const Pattern &p);
Pattern shiftedLeft(const Pattern &p);
Pattern shiftedRight(const Pattern &p);
// A quarter turn clockwise: the top row becomes the right column.
Pattern rotatedClockwise(const Pattern &p);
// Left and right change places.
Pattern mirroredHorizontally(const Pattern &p);
// Top and bottom change places.
Pattern mirroredVertically(const Pattern &p);

// The clipboard forms: "14, 31, …", "0x0E, 0x1F, …", a C array with a comment per column,
// and a PICAXE EEPROM line.
QString asNumbers(const Pattern &p);
QString asHex(const Pattern &p);
QString asCArray(const Pattern &p);
QString asPicaxe(const Pattern &p);

struct PatternReading {
    std::optional<Pattern> pattern;
    QString error;       // why there is no pattern, in the user's words
    QString detail = {}; // the system's words when a file could not be read, for a tooltip
};

// Reads eight numbers out of text in any of the forms above, or typed by hand: decimal,
// 0x or $ hex, 0b, % or B binary, with any other words around them. Lines that start with
// # are comments, and so are C comments. When the numbers stand inside { } or ( ), only
// those count, so a C array's size or a PICAXE EEPROM address are not read as columns.
PatternReading readPattern(const QString &text);

} // namespace ledterm
