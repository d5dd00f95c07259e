/*
 * Checks systemPorts, portPresent and the console program's --list-ports against ports that the
 * test itself enters in the registry. initTestCase registers one device of the Ports class and
 * writes three SERIALCOMM values, and cleanupTestCase takes them away again. The tests share this
 * state, so the one that removes COM7 has to put it back. The entries lie under
 * HKEY_LOCAL_MACHINE, which is how the separate console process sees the same ports.
 */
#include "serial/portsuggestions.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <windows.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>

using namespace ledterm;

namespace {

// In this key a value's name is the driver's device and its data is the port name.
const wchar_t serialComm[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

// Sets the value for one driver device, or deletes it when port is null. A key that cannot be
// opened is passed over silently and shows only in the lists compared later.
void setSerialComm(const wchar_t *driverDevice, const wchar_t *port)
{
    HKEY key = nullptr;
    // Opens the key if it is there and creates it otherwise; a key created here is volatile, so it
    // is not kept on disk.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, serialComm, 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                        nullptr)
        != ERROR_SUCCESS)
        return;
    // The size is in bytes and includes the closing null: COM7 takes (4 + 1) * 2 = 10.
    if (port)
        RegSetValueExW(key, driverDevice, 0, REG_SZ, reinterpret_cast<const BYTE *>(port),
                       DWORD((wcslen(port) + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(key, driverDevice);
    RegCloseKey(key);
}

} // namespace

// The port list as Windows gives it: SERIALCOMM's ports, named as Device Manager names
// them, from devices registered through SetupAPI as an adapter's driver registers them.
class PortsWineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // An adapter Device Manager knows by name, and a port it has no device for.
        m_set = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_PORTS, nullptr);
        QVERIFY(m_set != INVALID_HANDLE_VALUE);
        // SetupAPI checks cbSize, so it must be filled in before the structure is first passed.
        m_device.cbSize = sizeof m_device;
        QVERIFY(SetupDiCreateDeviceInfoW(m_set, L"Ports", &GUID_DEVCLASS_PORTS, nullptr, nullptr, DICD_GENERATE_ID,
                                         &m_device));
        // Until this call the device exists only in m_set. Registration has to come before the
        // device's registry key is created below.
        QVERIFY(SetupDiRegisterDeviceInfo(m_set, &m_device, 0, nullptr, nullptr, nullptr));
        const wchar_t friendly[] = L"USB Serial Port (COM7)";
        QVERIFY(SetupDiSetDeviceRegistryPropertyW(m_set, &m_device, SPDRP_FRIENDLYNAME,
                                                  reinterpret_cast<const BYTE *>(friendly), sizeof friendly));
        const HKEY key = SetupDiCreateDevRegKeyW(m_set, &m_device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, nullptr, nullptr);
        QVERIFY(key != INVALID_HANDLE_VALUE);
        const wchar_t port[] = L"com7"; // as some drivers write it
        QCOMPARE(RegSetValueExW(key, L"PortName", 0, REG_SZ, reinterpret_cast<const BYTE *>(port), sizeof port),
                 LONG(ERROR_SUCCESS));
        RegCloseKey(key);
        // The device says com7 and SERIALCOMM says COM7, so the friendly name is found only if
        // case is ignored. The next two ports get no device.
        setSerialComm(L"\\Device\\VCP0", L"COM7");
        setSerialComm(L"\\Device\\Serial1", L"COM10");
        setSerialComm(L"\\Device\\Serial2", L"COM2");
    }
    void cleanupTestCase()
    {
        setSerialComm(L"\\Device\\VCP0", nullptr);
        setSerialComm(L"\\Device\\Serial1", nullptr);
        setSerialComm(L"\\Device\\Serial2", nullptr);
        if (m_set != INVALID_HANDLE_VALUE) {
            // Destroying the list only frees memory; the registered device would stay. It is
            // removed first, while the set it belongs to still exists.
            SetupDiRemoveDevice(m_set, &m_device);
            SetupDiDestroyDeviceInfoList(m_set);
        }
    }

    void eachPortHasDeviceManagersName()
    {
        // Sorted as text, COM10 would come before COM2. A port without a device is described by
        // the last part of its driver device: \Device\Serial2 gives Serial2.
        const QList<PortSuggestion> ports = systemPorts();
        QStringList seen;
        for (const PortSuggestion &port : ports)
            seen << port.device + QStringLiteral(" = ") + port.description;
        // As a person counts; Device Manager's name where it has one, else the driver's device.
        QCOMPARE(seen, QStringList({"COM2 = Serial2", "COM7 = USB Serial Port (COM7)", "COM10 = Serial1"}));
    }

    void thePortsListedAreThePortsPresent()
    {
        for (const char *port : {"COM7", "com7", "COM007", "COM10", "\\\\.\\COM2"})
            QVERIFY2(portPresent(QString::fromLatin1(port)), port);
        for (const char *port : {"COM8", "COM0", "CNCA0"})
            QVERIFY2(!portPresent(QString::fromLatin1(port)), port);
        // The device stays registered while its SERIALCOMM value goes, so this shows that presence
        // follows SERIALCOMM and not the device.
        setSerialComm(L"\\Device\\VCP0", nullptr);
        QVERIFY(!portPresent(QStringLiteral("COM7")));
        setSerialComm(L"\\Device\\VCP0", L"COM7");
        QVERIFY(portPresent(QStringLiteral("COM7")));
    }

    // The shipped console program prints the same list, with the name Device Manager shows.
    void theConsoleProgramListsThem()
    {
        QProcess cli;
        cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/led-matrix-terminal-cli.exe"),
                  {QStringLiteral("--list-ports")});
        // Also false when the program could not be started, so the exit code is read only after a
        // real run.
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("COM7")) && out.contains(QStringLiteral("USB Serial Port (COM7)")),
                 qPrintable(out));
        QVERIFY2(out.indexOf(QStringLiteral("COM2")) < out.indexOf(QStringLiteral("COM7"))
                     && out.indexOf(QStringLiteral("COM7")) < out.indexOf(QStringLiteral("COM10")),
                 qPrintable(out));
    }

private:
    // The starting value tells cleanupTestCase whether there is a device list to take down, even
    // if initTestCase stopped early.
    HDEVINFO m_set = INVALID_HANDLE_VALUE;
    SP_DEVINFO_DATA m_device{};
};

QTEST_GUILESS_MAIN(PortsWineTest)
#include "ports_wine_test.moc"
