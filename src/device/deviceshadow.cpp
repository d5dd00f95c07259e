/*
 * Follows the bytes sent to the device to model what its registers hold. feed() pairs them into
 * address and data and updates the model, and columnsToSend() compares a wanted pattern with it.
 * The bytes must be fed in the order they are sent, since a missed one would swap the roles of
 * those after it.
 */
#include "deviceshadow.h"

#include "max7219registers.h"

namespace ledterm {

void DeviceShadow::reset()
{
    m_pairing.restart();
    m_waiting.reset();
    m_columns.fill(std::nullopt);
    m_displayOn = false;
    m_intensity.reset();
}

void DeviceShadow::feed(quint8 byte)
{
    const std::optional<quint8> address = m_pairing.take(byte);
    // No address came back, so this byte is itself an address and is kept until its data byte
    // arrives.
    if (!address) {
        m_waiting = byte;
        return;
    }
    m_waiting.reset();
    // The MAX7219 reads only the address's low nibble; digit registers 1..8 are the columns.
    const int reg = *address & max7219::addressMask;
    // A write to a register not listed here still completes its pair but leaves the model as it
    // was.
    if (reg >= max7219::firstDigitRegister && reg <= max7219::lastDigitRegister)
        m_columns[size_t(reg - max7219::firstDigitRegister)] = byte;
    else if (reg == max7219::shutdownRegister)
        m_displayOn = byte & 1; // the chip reads D0 alone
    else if (reg == max7219::intensityRegister)
        m_intensity = byte & max7219::intensityMask;
}

void DeviceShadow::feed(QByteArrayView bytes)
{
    for (char b : bytes)
        feed(quint8(b));
}

std::vector<int> DeviceShadow::columnsToSend(const std::array<quint8, 8> &wanted) const
{
    std::vector<int> out;
    for (int c = 0; c < int(m_columns.size()); ++c) {
        // A column not yet written holds no value, which differs from every byte, even 0, so it is
        // included.
        if (m_columns[size_t(c)] != wanted[size_t(c)])
            out.push_back(c);
    }
    return out;
}

} // namespace ledterm
