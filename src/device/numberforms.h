#pragma once

#include <QStringView>

#include <optional>

namespace ledterm {

// How a byte is written where numbers are typed or pasted as text: 0x or $ before hex
// digits, 0b or % before binary ones, decimal otherwise; where Basic's habit is welcome,
// also B before binary digits.
struct NumberForm {
    QStringView digits;
    int base;
};
NumberForm numberForm(QStringView word, bool basicBinary = false);

// The value of the digits in their base (past 255 it stays at 256, however many follow);
// nothing when there is none or one is no digit of that base.
std::optional<int> digitsValue(QStringView digits, int base);

} // namespace ledterm
