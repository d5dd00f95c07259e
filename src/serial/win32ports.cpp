#include "portsuggestions.h"
#include "win32portrules.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>

#include <windows.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>

namespace ledterm {
namespace {

// The COM-port device interface (ntddser.h's GUID_DEVINTERFACE_COMPORT), which virtual
// ports and modems offer outside the Ports class.
DEFINE_GUID(comPortInterface, 0x86e0d1e0, 0x8089, 0x11d0, 0x9c, 0xe4, 0x08, 0x00, 0x3e, 0x30, 0x1f, 0x73);

QString registryText(const wchar_t *data, DWORD bytes)
{
    QString text = QString::fromWCharArray(data, int(bytes / sizeof(wchar_t)));
    if (const qsizetype end = text.indexOf(QChar(0)); end >= 0)
        text.truncate(end);
    return text.trimmed();
}

// Adds what Device Manager calls each port of a device set that is present now, by its COM
// name in capitals: "USB Serial Port (COM5)".
void addFriendlyNames(HDEVINFO set, QHash<QString, QString> &names)
{
    if (set == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(set, index, &device); ++index) {
        const HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
        if (key == INVALID_HANDLE_VALUE)
            continue;
        wchar_t port[256];
        DWORD portBytes = sizeof port;
        DWORD type = 0;
        const bool hasPort = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE *>(port),
                                              &portBytes)
                                 == ERROR_SUCCESS
                             && type == REG_SZ;
        RegCloseKey(key);
        if (!hasPort)
            continue;
        wchar_t friendly[512];
        DWORD friendlyBytes = 0;
        if (!SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_FRIENDLYNAME, &type,
                                               reinterpret_cast<BYTE *>(friendly), sizeof friendly, &friendlyBytes)
            || type != REG_SZ)
            continue;
        const QString name = registryText(friendly, friendlyBytes);
        if (!name.isEmpty())
            names.insert(registryText(port, portBytes).toUpper(), name);
    }
    SetupDiDestroyDeviceInfoList(set);
}

QHash<QString, QString> friendlyNames()
{
    QHash<QString, QString> names;
    addFriendlyNames(SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT), names);
    addFriendlyNames(SetupDiGetClassDevsW(&comPortInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE),
                     names);
    return names;
}

// The ports under SERIALCOMM: each value is one port, named by the driver's device
// (\Device\Serial0, \Device\VCP0) and holding the COM name to type.
struct RegisteredPort {
    QString driverDevice;
    QString name;
};
QList<RegisteredPort> registeredPorts()
{
    QList<RegisteredPort> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = DWORD(std::size(name));
        wchar_t data[256];
        DWORD dataBytes = sizeof data;
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE *>(data),
                                          &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || type != REG_SZ)
            continue;
        const QString device = registryText(data, dataBytes);
        if (!device.isEmpty())
            ports.push_back({QString::fromWCharArray(name, int(nameLength)), device});
    }
    RegCloseKey(key);
    return ports;
}

} // namespace

// The ports Windows has now, as its registry lists them, and beside each what Device
// Manager calls it ("USB Serial Port (COM5)"), or the driver's device name where Device
// Manager has no name for it.
QList<PortSuggestion> systemPorts()
{
    QList<PortSuggestion> ports;
    const QList<RegisteredPort> registered = registeredPorts();
    if (registered.isEmpty())
        return ports;
    const QHash<QString, QString> friendly = friendlyNames();
    for (const RegisteredPort &port : registered) {
        QString description = friendly.value(port.name.toUpper());
        if (description.isEmpty()) {
            description = port.driverDevice;
            description.remove(QStringLiteral("\\Device\\"));
        }
        ports.push_back({port.name, description});
    }
    // COM2 before COM10, as a person counts.
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(ports.begin(), ports.end(), [&](const PortSuggestion &a, const PortSuggestion &b) {
        return collator.compare(a.device, b.device) < 0;
    });
    return ports;
}

// Windows keeps a port's DOS device name (COM5, CNCA0) and its SERIALCOMM entry while its
// device is there, and drops both when a USB adapter is unplugged. Either will do: Wine
// has the entry only.
bool portPresent(const QString &device)
{
    const QByteArray utf8 = device.toUtf8();
    const std::optional<std::string> path = win32DevicePath(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!path)
        return false;
    const QString name = QString::fromStdString(*path);
    const QString dosPrefix = QStringLiteral("\\\\.\\");
    if (!name.startsWith(dosPrefix))
        return QFileInfo::exists(name);
    const QString dosName = name.mid(dosPrefix.size());
    wchar_t target[1024];
    if (QueryDosDeviceW(reinterpret_cast<const wchar_t *>(dosName.utf16()), target, DWORD(std::size(target))) != 0)
        return true;
    const QList<RegisteredPort> registered = registeredPorts();
    return std::any_of(registered.begin(), registered.end(), [&](const RegisteredPort &port) {
        return port.name.compare(dosName, Qt::CaseInsensitive) == 0;
    });
}

} // namespace ledterm
