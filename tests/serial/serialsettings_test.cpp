/*
 * Checks how a settings text such as "COM1:2400,N,8,1" is taken apart and how a port name becomes
 * the system's device name. parseSettings returns either the settings or an error that names one
 * field, and a pair of tests covers each outcome; systemPortName has a pair of its own. In each
 * pair the _data method fills a table and Qt Test runs the method of the same name once for each
 * row.
 */
#include "serial/serialsettings.h"

#include <QTest>

using namespace ledterm;
using P = SerialSettings::Parity;
using S = SerialSettings::StopBits;

// Table columns travel through Qt's meta-type system, so the types used with addColumn and QFETCH
// are declared to it here.
Q_DECLARE_METATYPE(SerialSettings)
Q_DECLARE_METATYPE(SettingsField)
Q_DECLARE_METATYPE(PortNaming)

class SerialSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void readsValidTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<SerialSettings>("expected");
        QTest::newRow("default") << QByteArray("COM1:2400,N,8,1") << SerialSettings{"COM1", 2400, P::None, 8, S::One};
        QTest::newRow("device path, lower case, even, 7 data, 2 stop")
            << QByteArray("/dev/ttyUSB0:9600,e,7,2") << SerialSettings{"/dev/ttyUSB0", 9600, P::Even, 7, S::Two};
        QTest::newRow("blanks around fields") << QByteArray(" ttyACM0 : 115200 , O , 5 , 1.5 ")
                                              << SerialSettings{"ttyACM0", 115200, P::Odd, 5, S::OneAndHalf};
        // Pasted from a web page, a chat or a Windows text file; all of it invisible in the box.
        QTest::newRow("trailing CR LF") << QByteArray("COM1:2400,N,8,1\r\n")
                                        << SerialSettings{"COM1", 2400, P::None, 8, S::One};
        // The literals are split because a hex escape takes in every hex digit that follows:
        // "\xa0" run together with "9600", or "\xaf" with "E", would be read as one oversized
        // escape.
        QTest::newRow("no-break spaces around fields") << QByteArray("\xc2\xa0/dev/ttyUSB0\xc2\xa0:\xc2\xa0"
                                                                     "9600 ,\xe2\x80\xaf"
                                                                     "E, 7\xe3\x80\x80,2\xc2\xa0")
                                                       << SerialSettings{"/dev/ttyUSB0", 9600, P::Even, 7, S::Two};
        QTest::newRow("byte order mark, zero-width space, line separator")
            << QByteArray("\xef\xbb\xbf"
                          "COM2:2400,N,8,1.5\xe2\x80\x8b\xe2\x80\xa8")
            << SerialSettings{"COM2", 2400, P::None, 8, S::OneAndHalf};
        // The last byte of "à" (C3 A0) is that of a no-break space (C2 A0): only the whole
        // sequence is a blank.
        QTest::newRow("a letter whose UTF-8 ends like a blank")
            << QByteArray("/dev/ttyà:2400,N,8,1") << SerialSettings{"/dev/ttyà", 2400, P::None, 8, S::One};
        QTest::newRow("mark") << QByteArray("COM3:300,M,6,1") << SerialSettings{"COM3", 300, P::Mark, 6, S::One};
        QTest::newRow("space") << QByteArray("COM3:300,s,8,1") << SerialSettings{"COM3", 300, P::Space, 8, S::One};
        // The port name runs up to the last colon, so the five colons before it stay in the path
        // and only "2400,N,8,1" is read as line settings.
        QTest::newRow("colons inside the path")
            << QByteArray("/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0:2400,N,8,1")
            << SerialSettings{"/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0", 2400, P::None, 8, S::One};
    }
    void readsValidTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(SerialSettings, expected);
        const ParsedSettings parsed = parseSettings(text.toStdString());
        // A failed check leaves the test here, so the std::get below is reached only when the
        // variant holds settings.
        QVERIFY2(std::holds_alternative<SerialSettings>(parsed), text.constData());
        const auto &got = std::get<SerialSettings>(parsed);
        QCOMPARE(QString::fromStdString(got.port), QString::fromStdString(expected.port));
        QCOMPARE(got.baud, expected.baud);
        // Compared as ints so that a failure can print the two values.
        QCOMPARE(int(got.parity), int(expected.parity));
        QCOMPARE(got.dataBits, expected.dataBits);
        QCOMPARE(int(got.stopBits), int(expected.stopBits));
    }

    void namesTheBadField_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<SettingsField>("field");
        QTest::newRow("empty") << QByteArray("") << SettingsField::Port;
        QTest::newRow("blank") << QByteArray("   ") << SettingsField::Port;
        QTest::newRow("no port name") << QByteArray(":2400,N,8,1") << SettingsField::Port;
        // Found by fuzzing: the system's open would stop at the NUL and open /dev/ttyUSB0.
        QTest::newRow("NUL in the port name")
            << QByteArray("/dev/ttyUSB0\0-other:2400,N,8,1", 30) << SettingsField::PortNul;
        QTest::newRow("only blanks of other kinds") << QByteArray("\xc2\xa0\r\n\xe3\x80\x80") << SettingsField::Port;
        QTest::newRow("a blank inside a field stays")
            << QByteArray("COM1:2400,N,8,1\xc2\xa0x") << SettingsField::StopBits;
        // With no colon the whole text counts as the port name, so what is lacking is the line
        // settings. The blank texts above have no colon either, but there the empty port is
        // reported first.
        QTest::newRow("no colon") << QByteArray("COM1") << SettingsField::LineSettings;
        // Exactly four fields are needed after the port. Three or five are reported as
        // LineSettings, even when each field present would be valid by itself.
        QTest::newRow("three fields") << QByteArray("COM1:2400,N,8") << SettingsField::LineSettings;
        QTest::newRow("five fields") << QByteArray("COM1:2400,N,8,1,1") << SettingsField::LineSettings;
        QTest::newRow("baud zero") << QByteArray("COM1:0,N,8,1") << SettingsField::Baud;
        QTest::newRow("baud negative") << QByteArray("COM1:-2400,N,8,1") << SettingsField::Baud;
        QTest::newRow("baud letters") << QByteArray("COM1:fast,N,8,1") << SettingsField::Baud;
        // 99999999999 is above 4294967295, the largest 32-bit unsigned value; it has to be
        // refused, not wrapped round to some other rate.
        QTest::newRow("baud overflow") << QByteArray("COM1:99999999999,N,8,1") << SettingsField::Baud;
        QTest::newRow("baud empty") << QByteArray("COM1:,N,8,1") << SettingsField::Baud;
        QTest::newRow("parity X") << QByteArray("COM1:2400,X,8,1") << SettingsField::Parity;
        QTest::newRow("parity word") << QByteArray("COM1:2400,NONE,8,1") << SettingsField::Parity;
        QTest::newRow("data 4") << QByteArray("COM1:2400,N,4,1") << SettingsField::DataBits;
        QTest::newRow("data 9") << QByteArray("COM1:2400,N,9,1") << SettingsField::DataBits;
        QTest::newRow("stop 0") << QByteArray("COM1:2400,N,8,0") << SettingsField::StopBits;
        QTest::newRow("stop 3") << QByteArray("COM1:2400,N,8,3") << SettingsField::StopBits;
        // The semicolon keeps "1;5" in one field, so the stop bits are at fault. A comma there
        // would make five fields and give LineSettings, as in the "five fields" row.
        QTest::newRow("stop 1,5") << QByteArray("COM1:2400,N,8,1;5") << SettingsField::StopBits;
    }
    void namesTheBadField()
    {
        QFETCH(QByteArray, text);
        QFETCH(SettingsField, field);
        // toStdString copies by length, so the NUL in the "NUL in the port name" row reaches the
        // parser. That row also passes its length, 12 + 1 + 6 + 11 = 30 bytes, since QByteArray
        // would otherwise end the text at the NUL.
        const ParsedSettings parsed = parseSettings(text.toStdString());
        QVERIFY2(std::holds_alternative<SettingsError>(parsed), text.constData());
        QCOMPARE(int(std::get<SettingsError>(parsed).field), int(field));
    }

    void mapsPortNames_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<PortNaming>("naming");
        QTest::addColumn<QString>("device");
        // Plain literals work in these rows because Qt Test stores a const char * as a QString,
        // the type of the column. The QByteArray columns above need the type spelled out.
        QTest::newRow("COM1 on Unix") << "COM1" << PortNaming::Unix << "/dev/ttyS0";
        // Unix device numbers start at 0 and COM numbers at 1, so 12 becomes 11; the prefix counts
        // in either case.
        QTest::newRow("com12 on Unix") << "com12" << PortNaming::Unix << "/dev/ttyS11";
        // Taking one from 0 would leave no valid device number, so the name passes through
        // unchanged, as does any other name that is not COM with a number.
        QTest::newRow("COM0 is no COM number") << "COM0" << PortNaming::Unix << "COM0";
        QTest::newRow("COMX is no COM number") << "COMX" << PortNaming::Unix << "COMX";
        QTest::newRow("path kept") << "/dev/ttyUSB0" << PortNaming::Unix << "/dev/ttyUSB0";
        QTest::newRow("bare name kept") << "ttyACM0" << PortNaming::Unix << "ttyACM0";
        // The naming is an argument, not the platform of the build, so the Windows rule is tested
        // on any system.
        QTest::newRow("COM1 on Windows") << "COM1" << PortNaming::Windows << "COM1";
    }
    void mapsPortNames()
    {
        QFETCH(QString, port);
        QFETCH(PortNaming, naming);
        QFETCH(QString, device);
        QCOMPARE(QString::fromStdString(systemPortName(port.toStdString(), naming)), device);
    }
};

QTEST_GUILESS_MAIN(SerialSettingsTest)
#include "serialsettings_test.moc"
