#pragma once

#include "serial/comlink.h"

#include <QtGlobal>

#include <array>
#include <span>
#include <vector>

namespace ledterm {

// One byte toward the microcontroller and the pause after it (0: none). The bytes pair up
// into MAX7219 register writes, address first, which the microcontroller passes on.
struct SentByte {
    qint16 value;
    double pauseMs;
};

namespace max7219 {
inline constexpr qint16 shutdownRegister = 0x0C; // data 1: normal operation, 0: shutdown
inline constexpr qint16 firstDigitRegister = 0x01;
inline constexpr qint16 lastDigitRegister = 0x08;
inline constexpr qint16 decodeModeRegister = 0x09; // 0: each digit's byte drives its LEDs as it is
inline constexpr qint16 intensityRegister = 0x0A;  // 0..15
inline constexpr qint16 scanLimitRegister = 0x0B;  // 7: all eight digits (columns) are shown
inline constexpr qint16 displayTestRegister = 0x0F; // 1 lights every LED, whatever the digits hold
} // namespace max7219

// Long enough for the microcontroller to pass one byte on before the next arrives.
inline constexpr double sequencePauseMs = 400.0;

// Display on and off: the shutdown register, then its data; nothing pauses after the data.
inline constexpr SentByte displayOnSequence[] = {{max7219::shutdownRegister, sequencePauseMs}, {1, 0}};
inline constexpr SentByte displayOffSequence[] = {{max7219::shutdownRegister, sequencePauseMs}, {0, 0}};

// From power-up (shutdown, scan limit 0) to a matrix that shows all eight columns as they
// are written: display test off, no decode, scan limit 7, intensity 7, display on.
inline constexpr SentByte prepareDisplaySequence[] = {
    {max7219::displayTestRegister, sequencePauseMs}, {0, sequencePauseMs},
    {max7219::decodeModeRegister, sequencePauseMs},  {0, sequencePauseMs},
    {max7219::scanLimitRegister, sequencePauseMs},   {7, sequencePauseMs},
    {max7219::intensityRegister, sequencePauseMs},   {7, sequencePauseMs},
    {max7219::shutdownRegister, sequencePauseMs},    {1, sequencePauseMs},
};

// Column c's byte to digit register c, for the eight columns in order, each byte followed
// by its pause.
std::vector<SentByte> columnWrites(const std::array<quint8, 8> &columns);
// The intensity register set to level (0..15), each byte followed by its pause.
std::array<SentByte, 2> intensityWrite(int level);

void playSequence(ComLink &link, std::span<const SentByte> bytes);

// The three command buttons.
class DeviceCommands {
public:
    explicit DeviceCommands(ComLink &link) : m_link(link) {}

    void displayOn() { playSequence(m_link, displayOnSequence); }
    void displayOff() { playSequence(m_link, displayOffSequence); }
    // Writes 0 to each of the eight digit registers, so every LED goes dark.
    void allLedsOff();

private:
    ComLink &m_link;
};

} // namespace ledterm
