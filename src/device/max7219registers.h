#pragma once

#include <QtGlobal>

namespace ledterm::max7219 {

// The MAX7219's register addresses, from its data sheet. The chip reads only the low four
// bits of an address byte.
inline constexpr qint16 noOpRegister = 0x00;
inline constexpr qint16 firstDigitRegister = 0x01; // digit c lights column c of the matrix
inline constexpr qint16 lastDigitRegister = 0x08;
inline constexpr qint16 decodeModeRegister = 0x09;  // 0: each digit's byte drives its LEDs as it is
inline constexpr qint16 intensityRegister = 0x0A;   // 0..15
inline constexpr qint16 scanLimitRegister = 0x0B;   // 7: all eight digits (columns) are shown
inline constexpr qint16 shutdownRegister = 0x0C;    // data 1: normal operation, 0: shutdown
inline constexpr qint16 displayTestRegister = 0x0F; // 1 lights every LED, whatever the digits hold
inline constexpr quint8 addressMask = 0x0F;
// The intensity register reads only the low four bits of its data: levels 0 to 15.
inline constexpr quint8 intensityMask = 0x0F;
inline constexpr int intensityMax = intensityMask;
inline constexpr int digitCount = lastDigitRegister - firstDigitRegister + 1;

} // namespace ledterm::max7219
