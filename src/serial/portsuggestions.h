#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace ledterm {

// A serial port this machine has, as the settings box offers it.
struct PortSuggestion {
    QString device;      // what to type before the colon: /dev/ttyUSB0, COM3
    QString description; // the adapter's own words, such as its USB product name; may be empty
};

using PortLister = std::function<QList<PortSuggestion>()>;

// The serial ports the system reports now (pseudo-terminals are never among them).
QList<PortSuggestion> systemPorts();

// Whether the device a port's name leads to is there now, so that a port lost with its
// unplugged adapter can be opened again once it is back: the device file on Unix; on
// Windows the port's DOS device name (COM5, CNCA0) or its SERIALCOMM entry, which go with
// the adapter.
bool portPresent(const QString &device);

// The line settings the window starts with, and a bare device takes.
inline constexpr char16_t defaultLineSettings[] = u"2400,N,8,1";

// The line settings of a settings text ("2400,N,8,1" of "COM1:2400,N,8,1"), or the
// window's first settings when the text has none.
QString lineSettingsOf(const QString &settingsText);

} // namespace ledterm
