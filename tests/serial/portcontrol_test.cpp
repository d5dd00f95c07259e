#include "recordingcomlink.h"
#include "serial/portcontrol.h"

#include <QTest>

using namespace ledterm;
using ledterm::test::RecordingComLink;

Q_DECLARE_METATYPE(OpenOutcome)

class PortControlTest : public QObject {
    Q_OBJECT
private slots:
    void openReportsTheOutcome_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<OpenOutcome>("outcome");
        QTest::addColumn<QString>("status");
        const QString dev = QStringLiteral("/dev/ttyUSB0:2400,N,8,1");
        QTest::newRow("opened") << dev << OpenOutcome{} << dev + " : OTEVŘEN";
        QTest::newRow("not found") << dev << OpenOutcome{OpenFailure::NotFound}
                                   << dev + " : NELZE OTEVŘÍT (port neexistuje)";
        QTest::newRow("access denied") << dev << OpenOutcome{OpenFailure::AccessDenied}
                                       << dev + " : NELZE OTEVŘÍT (přístup odepřen, chybí členství ve skupině dialout)";
        QTest::newRow("in use") << dev << OpenOutcome{OpenFailure::InUse}
                                << dev + " : NELZE OTEVŘÍT (port používá jiný program)";
        QTest::newRow("other, system words") << dev << OpenOutcome{OpenFailure::Other, SettingsField::Port, "I/O error"}
                                             << dev + " : NELZE OTEVŘÍT (I/O error)";
        QTest::newRow("empty text") << QString() << OpenOutcome{OpenFailure::Malformed, SettingsField::Port}
                                    << " : NELZE OTEVŘÍT (chybí název portu před dvojtečkou)";
        QTest::newRow("bad parity") << "COM1:2400,X,8,1" << OpenOutcome{OpenFailure::Malformed, SettingsField::Parity}
                                    << "COM1:2400,X,8,1 : NELZE OTEVŘÍT (chybná parita, platí N, E, O, M, S)";
    }
    void openReportsTheOutcome()
    {
        QFETCH(QString, settings);
        QFETCH(OpenOutcome, outcome);
        QFETCH(QString, status);
        RecordingComLink link;
        link.openOutcome = outcome;
        QCOMPARE(openStatus(settings, openPort(link, settings)), status);
        // DTR and RTS follow every open, whether it worked or not.
        QCOMPARE(link.calls, QStringList({"OPENCOM " + settings, "DTR 0", "RTS 0"}));
    }

    void everyMalformedFieldHasItsOwnWords()
    {
        QSet<QString> seen;
        for (auto field : {SettingsField::Port, SettingsField::LineSettings, SettingsField::Baud,
                           SettingsField::Parity, SettingsField::DataBits, SettingsField::StopBits}) {
            const QString words = describeOpenFailure({OpenFailure::Malformed, field});
            QVERIFY(!words.isEmpty());
            seen.insert(words);
        }
        QCOMPARE(seen.size(), 6);
    }

    void openTwiceOpensAgainWithoutClose()
    {
        RecordingComLink link;
        openPort(link, "COM2:2400,N,8,1");
        QCOMPARE(openStatus("COM2:2400,N,8,1", openPort(link, "COM2:2400,N,8,1")), QStringLiteral("COM2:2400,N,8,1 : OTEVŘEN"));
        QCOMPARE(link.calls, QStringList({"OPENCOM COM2:2400,N,8,1", "DTR 0", "RTS 0",
                                          "OPENCOM COM2:2400,N,8,1", "DTR 0", "RTS 0"}));
    }

    void closeSwitchesLinesOffThenCloses()
    {
        // Also before any open, and with the text edited since the open.
        RecordingComLink link;
        QCOMPARE(closePort(link, "COM1:2400,N,8,1"), QStringLiteral("COM1:2400,N,8,1 : ZAVŘEN"));
        QCOMPARE(closePort(link, ""), QStringLiteral(" : ZAVŘEN"));
        QCOMPARE(link.calls, QStringList({"DTR 0", "RTS 0", "CLOSECOM", "DTR 0", "RTS 0", "CLOSECOM"}));
    }
};

QTEST_GUILESS_MAIN(PortControlTest)
#include "portcontrol_test.moc"
