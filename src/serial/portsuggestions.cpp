#include "portsuggestions.h"

#include <QSerialPortInfo>

namespace ledterm {

QList<PortSuggestion> systemPorts()
{
    QList<PortSuggestion> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        const QString device = info.portName(); // COM3; the \\.\ form is the system's business
#else
        const QString device = info.systemLocation();
#endif
        QString description = info.description();
        if (description.isEmpty())
            description = info.manufacturer();
        ports.push_back({device, description});
    }
    return ports;
}

QString lineSettingsOf(const QString &settingsText)
{
    const qsizetype colon = settingsText.lastIndexOf(u':');
    const QString line = colon < 0 ? QString() : settingsText.mid(colon + 1).trimmed();
    return line.isEmpty() ? QStringLiteral("2400,N,8,1") : line;
}

} // namespace ledterm
