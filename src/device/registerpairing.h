#pragma once

#include <QtGlobal>

#include <optional>

namespace ledterm {

// How the microcontroller pairs the bytes it is sent: the first is an address, the next
// its data, and so on, with no framing. A byte that arrives while an address waits is
// that address's data, whoever sent it.
class RegisterPairing {
public:
    // The address this byte completes a write to; nothing when the byte is an address.
    std::optional<quint8> take(quint8 byte);
    // Forgets an address that waits: the count starts again from an address.
    void restart() { m_waiting.reset(); }
    bool addressWaits() const { return m_waiting.has_value(); }

private:
    std::optional<quint8> m_waiting;
};

} // namespace ledterm
