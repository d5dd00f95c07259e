#pragma once

#include "device/max7219registers.h"
#include "device/pacing.h"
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
std::vector<SentByte> columnWrites(const std::array<quint8, max7219::digitCount> &columns);
// The intensity register set to level (0..15), each byte followed by its pause.
std::array<SentByte, 2> intensityWrite(int level);

void playSequence(ComLink &link, std::span<const SentByte> bytes);

// What the designed buttons "DISPLEJ ZAP", "DISPLEJ VYP" and "VYPNOUT LED" send.
class DeviceCommands {
public:
    explicit DeviceCommands(ComLink &link)
        : m_link(link)
    {
    }

    void displayOn() { playSequence(m_link, displayOnSequence); }
    void displayOff() { playSequence(m_link, displayOffSequence); }
    // Writes 0 to each of the eight digit registers, so every LED goes dark.
    void allLedsOff();

private:
    ComLink &m_link;
};

} // namespace ledterm
