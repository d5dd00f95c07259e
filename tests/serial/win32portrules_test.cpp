/*
 * Checks how four functions turn port names, system error codes and serial settings into what
 * Win32 expects, and how they read its answers back. Each function whose name ends in _data fills
 * a table, and Qt Test runs the function of the same name without that ending once for each row.
 * The rows share no state, so they can be added or reordered freely. Together the tables cover a
 * port's life from its name, through a failed open and the line asked for, to comparing that line
 * with what the port holds.
 */
#include "serial/win32portrules.h"

#include <QTest>

using namespace ledterm;
using P = SerialSettings::Parity;
using S = SerialSettings::StopBits;

// Table columns hold their values through Qt's metatype system, so the types used in them are
// declared here. The optional is a type of its own: declaring SettingsField does not cover it.
Q_DECLARE_METATYPE(OpenFailure)
Q_DECLARE_METATYPE(SettingsField)
Q_DECLARE_METATYPE(SerialSettings)
Q_DECLARE_METATYPE(Win32Line)
Q_DECLARE_METATYPE(std::optional<SettingsField>)

// The Win32 link's decisions that need no Windows: they run here, and the calls they feed
// run under Wine (tests/windows).
class Win32PortRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Three outcomes are kept apart: COM with a number from 1 to 256 is rewritten in its plain
    // form, COM with a number outside that range gives no port, and other names get the device
    // prefix unless they already hold a slash or backslash.
    void devicePathOfAPortName_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("device"); // empty: no port at all
        QTest::newRow("COM1") << "COM1"
                              << R"(\\.\COM1)";
        // Past COM9 a bare name opens nothing on Windows; the \\.\ form reaches every port.
        QTest::newRow("two digits, lower case") << "com10"
                                                << R"(\\.\COM10)";
        QTest::newRow("the highest") << "COM256"
                                     << R"(\\.\COM256)";
        // The number is written anew from its value, so 007 becomes 7 and the letters become
        // capitals.
        QTest::newRow("leading zeros") << "Com007"
                                       << R"(\\.\COM7)";
        QTest::newRow("COM0") << "COM0"
                              << "";
        QTest::newRow("zeros only") << "COM000"
                                    << "";
        QTest::newRow("one past the highest") << "COM257"
                                              << "";
        // Twenty nines exceed even an unsigned 64-bit integer, so the overflow has to count as no
        // port and not wrap round into the valid range.
        QTest::newRow("too many digits for any number") << "COM99999999999999999999"
                                                        << "";
        QTest::newRow("already a device name") << R"(\\.\COM3)"
                                               << R"(\\.\COM3)";
        QTest::newRow("a virtual port's own name") << "CNCA0"
                                                   << R"(\\.\CNCA0)";
        // Without digits there is no number to be out of range, so this is treated as any other
        // name and not refused as COM0 is.
        QTest::newRow("COM and no number") << "COM"
                                           << R"(\\.\COM)";
        QTest::newRow("COM and letters") << "COMX"
                                         << R"(\\.\COMX)";
        QTest::newRow("a file's path") << R"(C:\temp\x.txt)"
                                       << R"(C:\temp\x.txt)";
        QTest::newRow("a path with slashes") << "../port"
                                             << "../port";
    }
    void devicePathOfAPortName()
    {
        QFETCH(QString, port);
        QFETCH(QString, device);
        const auto got = win32DevicePath(port.toStdString());
        // No result becomes a null QString, which compares equal to the empty text in the table.
        QCOMPARE(got ? QString::fromStdString(*got) : QString(), device);
    }

    void openFailureOfAnErrorCode_data()
    {
        // Qt Test checks that a value's type matches its column, hence the u suffix on the codes
        // below: a plain 2 would be an int.
        QTest::addColumn<uint>("error");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<OpenFailure>("failure");
        QTest::newRow("file not found") << 2u << false << OpenFailure::NotFound;
        QTest::newRow("path not found") << 3u << false << OpenFailure::NotFound;
        QTest::newRow("invalid name") << 123u << false << OpenFailure::NotFound;
        QTest::newRow("access denied to a port") << 5u << false << OpenFailure::InUse;
        // The same code 5 as in the row above; only the folder flag turns InUse into Directory.
        QTest::newRow("access denied to a folder") << 5u << true << OpenFailure::Directory;
        QTest::newRow("sharing violation") << 32u << false << OpenFailure::InUse;
        // The system's own words then say what happened.
        QTest::newRow("device not ready") << 21u << false << OpenFailure::Other;
        QTest::newRow("general failure") << 31u << false << OpenFailure::Other;
    }
    void openFailureOfAnErrorCode()
    {
        QFETCH(uint, error);
        QFETCH(bool, folder);
        QFETCH(OpenFailure, failure);
        QCOMPARE(win32OpenFailure(error, folder), failure);
    }

    // A Win32Line reads baud, data bits, parity code, stop bits code. The stop bits codes are 0
    // for one, 1 for one and a half and 2 for two, so they are not the number of bits.
    void lineAskedOfTheSettings_data()
    {
        QTest::addColumn<SerialSettings>("settings");
        QTest::addColumn<Win32Line>("line");
        QTest::addColumn<std::optional<SettingsField>>("impossible");
        const std::optional<SettingsField> none;
        QTest::newRow("2400 8N1") << SerialSettings{"COM1", 2400, P::None, 8, S::One} << Win32Line{2400, 8, 0, 0}
                                  << none;
        // Win32 numbers odd before even, the other way round from how they are usually named.
        QTest::newRow("odd") << SerialSettings{"COM1", 9600, P::Odd, 7, S::One} << Win32Line{9600, 7, 1, 0} << none;
        QTest::newRow("even, two stop bits")
            << SerialSettings{"COM1", 9600, P::Even, 7, S::Two} << Win32Line{9600, 7, 2, 2} << none;
        QTest::newRow("mark") << SerialSettings{"COM1", 300, P::Mark, 6, S::One} << Win32Line{300, 6, 3, 0} << none;
        QTest::newRow("space") << SerialSettings{"COM1", 300, P::Space, 8, S::One} << Win32Line{300, 8, 4, 0} << none;
        QTest::newRow("1.5 with 5 data bits")
            << SerialSettings{"COM1", 110, P::None, 5, S::OneAndHalf} << Win32Line{110, 5, 0, 1} << none;
        // With 5 data bits, a request for two stop bits becomes code 1, not 2, and is not reported
        // as impossible.
        QTest::newRow("two with 5 data bits go as 1.5")
            << SerialSettings{"COM1", 110, P::None, 5, S::Two} << Win32Line{110, 5, 0, 1} << none;
        // The line is still filled in with code 1; the field that cannot be had is reported beside
        // it.
        QTest::newRow("1.5 with 8 data bits")
            << SerialSettings{"COM1", 2400, P::None, 8, S::OneAndHalf} << Win32Line{2400, 8, 0, 1}
            << std::optional<SettingsField>(SettingsField::StopBits);
        QTest::newRow("the fastest baud")
            << SerialSettings{"COM1", 4000000, P::None, 8, S::One} << Win32Line{4000000, 8, 0, 0} << none;
    }
    void lineAskedOfTheSettings()
    {
        QFETCH(SerialSettings, settings);
        QFETCH(Win32Line, line);
        QFETCH(std::optional<SettingsField>, impossible);
        const Win32LineRequest request = win32LineOf(settings);
        // Compared field by field, so a failure shows which one differs.
        QCOMPARE(request.line.baud, line.baud);
        QCOMPARE(request.line.byteSize, line.byteSize);
        QCOMPARE(request.line.parity, line.parity);
        QCOMPARE(request.line.stopBits, line.stopBits);
        QCOMPARE(request.impossible, impossible);
    }

    void settingThePortDidNotTake_data()
    {
        QTest::addColumn<Win32Line>("held");
        QTest::addColumn<std::optional<SettingsField>>("field");
        // Asked for 2400 8N1 each time.
        QTest::newRow("all taken") << Win32Line{2400, 8, 0, 0} << std::optional<SettingsField>();
        QTest::newRow("baud within 1 %") << Win32Line{2423, 8, 0, 0} << std::optional<SettingsField>();
        // One percent of 2400 is 24: 2375 is off by 25 and is reported, while 2423 above is off by
        // 23 and passes.
        QTest::newRow("baud just past 1 % below") << Win32Line{2375, 8, 0, 0} << std::optional(SettingsField::Baud);
        QTest::newRow("baud replaced") << Win32Line{9600, 8, 0, 0} << std::optional(SettingsField::Baud);
        QTest::newRow("parity") << Win32Line{2400, 8, 2, 0} << std::optional(SettingsField::Parity);
        QTest::newRow("data bits") << Win32Line{2400, 7, 0, 0} << std::optional(SettingsField::DataBits);
        QTest::newRow("stop bits") << Win32Line{2400, 8, 0, 2} << std::optional(SettingsField::StopBits);
        // All four values differ here, yet a single field is returned, so the baud has to be
        // checked before the others.
        QTest::newRow("several: the baud is named") << Win32Line{1200, 7, 1, 2} << std::optional(SettingsField::Baud);
    }
    void settingThePortDidNotTake()
    {
        QFETCH(Win32Line, held);
        QFETCH(std::optional<SettingsField>, field);
        // The line asked for comes first, the one the port holds second.
        QCOMPARE(win32SettingNotTaken(Win32Line{2400, 8, 0, 0}, held), field);
    }
};

// Runs on a core application, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(Win32PortRulesTest)
#include "win32portrules_test.moc"
