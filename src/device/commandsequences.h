#pragma once

#include "serial/comlink.h"

#include <QtGlobal>

#include <span>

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
} // namespace max7219

// Long enough for the microcontroller to pass one byte on before the next arrives.
inline constexpr double sequencePauseMs = 400.0;

// Display on and off: the shutdown register, then its data; nothing pauses after the data.
inline constexpr SentByte displayOnSequence[] = {{max7219::shutdownRegister, sequencePauseMs}, {1, 0}};
inline constexpr SentByte displayOffSequence[] = {{max7219::shutdownRegister, sequencePauseMs}, {0, 0}};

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
