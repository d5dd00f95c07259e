/*
 * Outside Windows, lists serial ports and checks device files through Qt; on every platform, cuts
 * the line settings out of a settings text.
 */
#include "portsuggestions.h"

#ifndef Q_OS_WIN
#include <QFileInfo>
#include <QSerialPortInfo>
#endif

namespace ledterm {

// On Windows the list comes from the registry and SetupAPI (win32ports.cpp): no Qt Serial
// Port there.
#ifndef Q_OS_WIN
QList<PortSuggestion> systemPorts()
{
    QList<PortSuggestion> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString device = info.systemLocation();
        QString description = info.description();
        // The port is listed even if both are empty.
        if (description.isEmpty())
            description = info.manufacturer();
        ports.push_back({device, description});
    }
    return ports;
}

bool portPresent(const QString &device)
{
    // Follows symbolic links, so a link left dangling counts as absent.
    return QFileInfo::exists(device);
}
#endif

QString lineSettingsOf(const QString &settingsText)
{
    // Device paths may hold colons too, so the last one splits.
    const qsizetype colon = settingsText.lastIndexOf(u':');
    const QString line = colon < 0 ? QString() : settingsText.mid(colon + 1).trimmed();
    // "COM1", "COM1:" and "COM1: " all end here with the default.
    return line.isEmpty() ? QString::fromUtf16(defaultLineSettings) : line;
}

} // namespace ledterm
