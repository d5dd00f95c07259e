#include "portsuggestions.h"

#include <QCollator>

#include <windows.h>

#include <algorithm>

namespace ledterm {

// The ports Windows has now, as its registry lists them: each value under SERIALCOMM is
// one port, named by the driver's device (\Device\Serial0, \Device\VCP0) and holding the
// COM name to type.
QList<PortSuggestion> systemPorts()
{
    QList<PortSuggestion> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = DWORD(std::size(name));
        wchar_t data[256];
        DWORD dataBytes = sizeof data;
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE *>(data), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || type != REG_SZ)
            continue;
        QString device = QString::fromWCharArray(data, int(dataBytes / sizeof(wchar_t)));
        device.truncate(device.indexOf(QChar(0)) < 0 ? device.size() : device.indexOf(QChar(0)));
        if (device.isEmpty())
            continue;
        QString description = QString::fromWCharArray(name, int(nameLength));
        description.remove(QStringLiteral("\\Device\\"));
        ports.push_back({device.trimmed(), description});
    }
    RegCloseKey(key);
    // COM2 before COM10, as a person counts.
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(ports.begin(), ports.end(), [&](const PortSuggestion &a, const PortSuggestion &b) {
        return collator.compare(a.device, b.device) < 0;
    });
    return ports;
}

} // namespace ledterm
