#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace ledterm {

// A token of a byte line that is no byte: where it stands, so the user can be shown it.
struct ByteLineError {
    enum class Reason {
        NotANumber, // not decimal, 0x/$ hexadecimal or 0b/% binary digits
        TooLarge,   // a number above 255
    };
    Reason reason;
    int token;          // which token, counted from 1
    qsizetype position; // its first character, counted from 0
    qsizetype length;
};

struct ByteLine {
    std::vector<quint8> bytes;
    std::optional<ByteLineError> error; // set: the line sends nothing
};

// The words of a line, apart by spaces, tabs or commas: each a view into the line.
std::vector<QStringView> lineWords(QStringView line);

// Reads a line of bytes such as "11 7 $0C 1" or "0x0f,0,%1001": decimal, 0x or $
// hexadecimal, 0b or % binary, letters in either case, separated by spaces, tabs or
// commas. The first token that is no byte stops the reading.
ByteLine parseByteLine(QStringView line);

} // namespace ledterm
