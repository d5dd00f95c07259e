/*
 * Builds MAX7219 register writes as address and data bytes with their pauses, and plays such
 * sequences over the link in order.
 */
#include "commandsequences.h"

namespace ledterm {

void playSequence(ComLink &link, std::span<const SentByte> bytes)
{
    for (const SentByte &byte : bytes) {
        link.SENDBYTE(byte.value);
        // A pause of 0 makes no DELAY call, as after the data byte of displayOnSequence.
        if (byte.pauseMs > 0)
            link.DELAY(byte.pauseMs);
    }
}

std::vector<SentByte> columnWrites(const std::array<quint8, max7219::digitCount> &columns)
{
    std::vector<SentByte> bytes;
    for (size_t c = 0; c < columns.size(); ++c) {
        // Column 0 goes to the first digit register and column 7 to the one seven above it.
        bytes.push_back({qint16(max7219::firstDigitRegister + qint16(c)), sequencePauseMs});
        bytes.push_back({columns[c], sequencePauseMs});
    }
    return bytes;
}

std::array<SentByte, 2> intensityWrite(int level)
{
    // The mask drops higher bits, so a level out of range wraps rather than being clamped.
    return {{{max7219::intensityRegister, sequencePauseMs}, {qint16(level & max7219::intensityMask), sequencePauseMs}}};
}

void DeviceCommands::allLedsOff()
{
    for (qint16 digit = max7219::firstDigitRegister; digit <= max7219::lastDigitRegister; ++digit) {
        const SentByte write[] = {{digit, sequencePauseMs}, {0, sequencePauseMs}};
        playSequence(m_link, write);
    }
}

} // namespace ledterm
