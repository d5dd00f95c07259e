#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ledemu {

// A MAX7219 LED driver as its data sheet describes it, wired to an 8x8 matrix the way the
// terminal's pattern grid draws it: digit register c (1..8) drives column c, and bit r-1 of
// what it shows lights row r, row 1 at the top.
class Max7219 {
public:
    enum Register : uint8_t {
        NoOp = 0x00,
        Digit0 = 0x01, // .. Digit7 = 0x08
        DecodeMode = 0x09,
        Intensity = 0x0A,
        ScanLimit = 0x0B,
        Shutdown = 0x0C,
        DisplayTest = 0x0F,
    };

    // The state at power-on: shutdown, display test off, scan limit 0 (digit 0 only),
    // no decoding, the lowest intensity. The data sheet leaves the digit registers
    // undefined at power-on; here they start blank, or as given.
    Max7219() = default;
    explicit Max7219(const std::array<uint8_t, 8> &digitsAtPowerOn)
        : m_digits(digitsAtPowerOn)
    {
    }

    // One 16-bit word as the serial interface takes it: D11..D8 address, D7..D0 data.
    // The address's upper four bits do not matter; 0x0D and 0x0E are not registers.
    void write(uint8_t address, uint8_t data);

    uint8_t digit(int column) const { return m_digits[std::size_t(column - 1)]; } // 1..8, as written
    uint8_t decodeMode() const { return m_decode; }
    int intensity() const { return m_intensity; } // 0..15
    int scanLimit() const { return m_scanLimit; } // 0..7: digits 0..scanLimit are scanned
    bool inShutdown() const { return m_shutdown; }
    bool inDisplayTest() const { return m_displayTest; }

    // What column c shows (bit r-1 is row r): its digit register, through Code B where its
    // decode bit is set; nothing beyond the scan limit or in shutdown; all lit in display test.
    uint8_t shown(int column) const;
    bool lit(int column, int row) const { return (shown(column) >> (row - 1)) & 1; }
    // Duty cycle of the lit segments: (2 * intensity + 1) / 32, or 31/32 in display test.
    double brightness() const;

    // The segments Code B lights for the low four bits of a digit register (0-9, -, E, H,
    // L, P, blank) with the decimal point from bit 7: DP A B C D E F G as bits 7 to 0.
    static uint8_t codeB(uint8_t data);

private:
    std::array<uint8_t, 8> m_digits{};
    uint8_t m_decode = 0;
    int m_intensity = 0;
    int m_scanLimit = 0;
    bool m_shutdown = true;
    bool m_displayTest = false;
};

} // namespace ledemu
