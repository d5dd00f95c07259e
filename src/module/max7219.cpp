/*
 * Turns register writes into driver state and works out from that state, on each call, what a
 * column lights. Digits are stored raw, so a later change of decode mode, scan limit or shutdown
 * alters the picture without the digits being written again.
 */
#include "max7219.h"

namespace ledemu {

void Max7219::write(uint8_t address, uint8_t data)
{
    const uint8_t reg = address & 0x0F;
    switch (reg) {
    case DecodeMode: m_decode = data; break;
    case Intensity: m_intensity = data & 0x0F; break;
    case ScanLimit: m_scanLimit = data & 0x07; break;
    case Shutdown: m_shutdown = (data & 0x01) == 0; break;
    case DisplayTest: m_displayTest = (data & 0x01) != 0; break;
    default:
        if (reg >= Digit0 && reg <= Digit0 + 7)
            m_digits[std::size_t(reg - Digit0)] = data;
        break; // no-op, 0x0D, 0x0E
    }
}

uint8_t Max7219::codeB(uint8_t data)
{
    // Segments A..G as bits 6..0.
    static constexpr uint8_t font[16] = {
        0x7E, 0x30, 0x6D, 0x79, 0x33, 0x5B, 0x5F, 0x70, // 0-7
        0x7F, 0x7B, 0x01, 0x4F, 0x37, 0x0E, 0x67, 0x00, // 8, 9, -, E, H, L, P, blank
    };
    return uint8_t(font[data & 0x0F] | (data & 0x80));
}

uint8_t Max7219::shown(int column) const
{
    // Asked before shutdown and the scan limit, so display test lights even the columns those
    // would blank.
    if (m_displayTest)
        return 0xFF;
    const int digitIndex = column - 1;
    if (m_shutdown || digitIndex > m_scanLimit)
        return 0;
    const uint8_t data = m_digits[std::size_t(digitIndex)];
    // With decode mode 0x01, column 1 holding 0x83 shows 0x79 | 0x80 = 0xF9, while column 2 would
    // show 0x83 as it is.
    return (m_decode >> digitIndex) & 1 ? codeB(data) : data;
}

double Max7219::brightness() const
{
    return m_displayTest ? 31.0 / 32.0 : (2 * m_intensity + 1) / 32.0;
}

} // namespace ledemu
