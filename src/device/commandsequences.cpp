#include "commandsequences.h"

namespace ledterm {

void playSequence(ComLink &link, std::span<const SentByte> bytes)
{
    for (const SentByte &byte : bytes) {
        link.SENDBYTE(byte.value);
        if (byte.pauseMs > 0)
            link.DELAY(byte.pauseMs);
    }
}

void DeviceCommands::allLedsOff()
{
    for (qint16 digit = max7219::firstDigitRegister; digit <= max7219::lastDigitRegister; ++digit) {
        const SentByte write[] = {{digit, sequencePauseMs}, {0, sequencePauseMs}};
        playSequence(m_link, write);
    }
}

} // namespace ledterm
