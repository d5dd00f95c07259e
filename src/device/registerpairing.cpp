/*
 * Holds one byte as an address, then hands it back when the next arrives.
 */
#include "registerpairing.h"

namespace ledterm {

std::optional<quint8> RegisterPairing::take(quint8 byte)
{
    if (!m_waiting) {
        m_waiting = byte;
        return std::nullopt;
    }
    const quint8 address = *m_waiting;
    m_waiting.reset();
    return address;
}

} // namespace ledterm
