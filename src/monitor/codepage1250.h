#pragma once

#include <QtGlobal>

#include <array>

namespace ledterm {

// The character a received byte stands for in Windows code page 1250 (Central European),
// the code page of the window's fonts. Bytes without a character (NUL and 0x81, 0x83,
// 0x88, 0x90, 0x98) give U+FFFD, the replacement character, so that they stay visible.
extern const std::array<char16_t, 256> codePage1250; // the character of each byte

// Inline, since the receive drain calls it for every byte.
inline char16_t decodeCodePage1250(quint8 byte)
{
    return codePage1250[byte];
}

} // namespace ledterm
