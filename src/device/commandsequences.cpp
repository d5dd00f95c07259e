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
    m_registerCounter = max7219::firstDigitRegister;
    for (int pass = 1; pass <= max7219::lastDigitRegister; ++pass) {
        const SentByte write[] = {{m_registerCounter, sequencePauseMs}, {0, sequencePauseMs}};
        playSequence(m_link, write);
        ++m_registerCounter;
    }
}

} // namespace ledterm
