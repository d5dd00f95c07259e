#pragma once

#include "registerpairing.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace ledterm {

// The eight digit registers (the columns) as the device last received them since the
// port opened, kept from every byte the program sends, in the order they leave, so that
// a frame sends only the columns that change.
class DeviceShadow {
public:
    // A port opened: nothing is known of the device.
    void reset();
    void feed(quint8 byte);
    void feed(QByteArrayView bytes);

    // What column c (0..7) last received; nothing when it has not been written since reset.
    std::optional<quint8> column(int c) const { return m_columns[size_t(c)]; }
    // The columns (0..7, in order) whose bytes differ from wanted or are not known; wanted
    // is a pattern's eight column bytes (column c + 1 at c).
    std::vector<int> columnsToSend(const std::array<quint8, 8> &wanted) const;
    // Whether the display was switched on (the shutdown register's D0 set) since reset and
    // not shut down since. Off until then: a device just opened may be in shutdown.
    bool displayOn() const { return m_displayOn; }
    // The brightness level (0..15) the intensity register last received since reset.
    std::optional<int> intensity() const { return m_intensity; }

    // The device holds an address and takes the next byte as its data, so the program must
    // not start a pair of its own now.
    bool addressWaiting() const { return m_pairing.addressWaits(); }
    std::optional<quint8> waitingAddress() const { return m_waiting; }

private:
    RegisterPairing m_pairing;
    std::optional<quint8> m_waiting;
    std::array<std::optional<quint8>, 8> m_columns{};
    bool m_displayOn = false;
    std::optional<int> m_intensity;
};

} // namespace ledterm
