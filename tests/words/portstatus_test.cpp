/*
 * Checks the texts of the port's status line: the settings as typed, followed by what became of
 * the port. One table runs open outcomes through openVerdict and statusText and compares the full
 * line. A second feeds statusText long settings to pin where they are cut, and a last test asks
 * describeOpenFailure directly for the words of each malformed field. No port is opened; the
 * outcomes are built by hand.
 */
#include "words/portstatus.h"

#include <QSet>
#include <QTest>

#include <cerrno>

using namespace ledterm;

// QTest stores table cells as metatype values, so the type is declared before addColumn and QFETCH
// use it.
Q_DECLARE_METATYPE(OpenOutcome)

class PortStatusTest : public QObject {
    Q_OBJECT
private slots:
    void openStatusNamesTheOutcome_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<OpenOutcome>("outcome");
        QTest::addColumn<QString>("status");
        const QString dev = QStringLiteral("/dev/ttyUSB0:2400,N,8,1");
        // A default-built outcome stands for success.
        QTest::newRow("opened") << dev << OpenOutcome{} << dev + " : OTEVŘEN";
        QTest::newRow("not found") << dev << OpenOutcome{OpenFailure::NotFound}
                                   << dev + " : NELZE OTEVŘÍT (port neexistuje)";
        QTest::newRow("access denied") << dev << OpenOutcome{OpenFailure::AccessDenied}
                                       << dev + " : NELZE OTEVŘÍT (přístup odepřen, chybí členství ve skupině dialout)";
        QTest::newRow("in use") << dev << OpenOutcome{OpenFailure::InUse}
                                << dev + " : NELZE OTEVŘÍT (port používá jiný program)";
        // Words with no Czech cause of their own pass into the brackets unchanged.
        QTest::newRow("other, system words") << dev << OpenOutcome{OpenFailure::Other, SettingsField::Port, "I/O error"}
                                             << dev + " : NELZE OTEVŘÍT (I/O error)";
        // The C library's words become their cause in Czech.
        QTest::newRow("other, the C library's I/O error")
            << dev << OpenOutcome{OpenFailure::Other, SettingsField::Port, qt_error_string(EIO)}
            << dev + " : NELZE OTEVŘÍT (chyba vstupu a výstupu zařízení)";
        QTest::newRow("other, a device gone")
            << dev << OpenOutcome{OpenFailure::Other, SettingsField::Port, qt_error_string(ENXIO)}
            << dev + " : NELZE OTEVŘÍT (zařízení není připojeno)";
        // The kind of failure wins over the system's words here: the message is supplied but must
        // not show. The directory row checks the same.
        QTest::newRow("no serial port") << "/dev/null:2400,N,8,1"
                                        << OpenOutcome{OpenFailure::NotSerialPort, SettingsField::Port,
                                                       "Inappropriate ioctl for device"}
                                        << "/dev/null:2400,N,8,1 : NELZE OTEVŘÍT (není sériový port)";
        QTest::newRow("directory") << "/dev:2400,N,8,1"
                                   << OpenOutcome{OpenFailure::Directory, SettingsField::Port, "Is a directory"}
                                   << "/dev:2400,N,8,1 : NELZE OTEVŘÍT (je to složka)";
        // Appending ".5" to the shared settings turns their last field from 1 into 1.5 stop bits.
        QTest::newRow("stop bits not applied")
            << dev + ".5" << OpenOutcome{OpenFailure::NotApplied, SettingsField::StopBits}
            << dev + ".5 : NELZE OTEVŘÍT (port neumí tento počet stop bitů, 1.5 jen s 5 datovými bity)";
        QTest::newRow("parity not applied") << dev << OpenOutcome{OpenFailure::NotApplied, SettingsField::Parity}
                                            << dev + " : NELZE OTEVŘÍT (port neumí tuto paritu)";
        // The settings hold no NUL themselves: the reason comes from the outcome alone, and the
        // text is only put in front.
        QTest::newRow("NUL in the name") << "COM1:2400,N,8,1"
                                         << OpenOutcome{OpenFailure::Malformed, SettingsField::PortNul}
                                         << "COM1:2400,N,8,1 : NELZE OTEVŘÍT (název portu obsahuje nulový znak)";
        // With nothing typed, the line starts straight at the separator.
        QTest::newRow("empty text") << QString() << OpenOutcome{OpenFailure::Malformed, SettingsField::Port}
                                    << " : NELZE OTEVŘÍT (chybí název portu před dvojtečkou)";
        QTest::newRow("bad parity") << "COM1:2400,X,8,1" << OpenOutcome{OpenFailure::Malformed, SettingsField::Parity}
                                    << "COM1:2400,X,8,1 : NELZE OTEVŘÍT (chybná parita, platí N, E, O, M, S)";
    }
    void openStatusNamesTheOutcome()
    {
        QFETCH(QString, settings);
        QFETCH(OpenOutcome, outcome);
        QFETCH(QString, status);
        QCOMPARE(statusText(settings, openVerdict(outcome)), status);
    }

    void aLongSettingsTextIsShortenedInTheMiddle_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("shown");
        // The shortened form fills the limit exactly: 66 units of head, 1 for the ellipsis and 133
        // of tail make 200.
        const QString head = QString(66, u'a');
        const QString tail = QString(133, u'z');
        QTest::newRow("at the limit, whole") << QString(200, u'x') << QString(200, u'x');
        // 66 + 1 + 1 + 133 = 201 units, so the "b" and the "y" both give way to the one ellipsis.
        QTest::newRow("one past the limit") << head + u'b' + QString(1, u'y') + tail << head + u'…' + tail;
        QTest::newRow("40 000 characters, more than a line edit holds")
            << head + QString(40000, u'm') + tail << head + u'…' + tail;
        // A character beyond the 16-bit range is two code units: never half of one shown.
        const QString clef = QStringLiteral("\U0001D11E");
        // The clef fills units 65 and 66 counted from 0, so a head of 66 would end on its first
        // half. The head stops at 65 and the tail gains the freed unit: 65 + 1 + 134 = 200, which
        // takes in the second clef whole.
        QTest::newRow("a surrogate pair across the first cut")
            << QString(65, u'a') + clef + QString(100, u'm') + clef + QString(132, u'z')
            << QString(65, u'a') + u'…' + clef + QString(132, u'z');
        // A tail of 133 would begin with the clef's second half, so that half goes too. The head
        // does not grow in return: 66 + 1 + 132 = 199, one below the limit.
        QTest::newRow("a surrogate pair across the second cut")
            << QString(66, u'a') + QString(100, u'm') + clef + QString(132, u'z')
            << QString(66, u'a') + u'…' + QString(132, u'z');
    }
    void aLongSettingsTextIsShortenedInTheMiddle()
    {
        QFETCH(QString, settings);
        QFETCH(QString, shown);
        // The limit applies to the settings alone; the state after them is added in full, so the
        // line may be longer than 200.
        QCOMPARE(statusText(settings, QString::fromUtf16(closedSuffix)), shown + QStringLiteral(" : ZAVŘEN"));
    }

    void everyMalformedFieldHasItsOwnWords()
    {
        QSet<QString> seen;
        // The list is written by hand: a new field is checked only once it is added here and the
        // count below is raised.
        for (auto field :
             {SettingsField::Port, SettingsField::PortNul, SettingsField::LineSettings, SettingsField::Baud,
              SettingsField::Parity, SettingsField::DataBits, SettingsField::StopBits}) {
            const QString words = describeOpenFailure({OpenFailure::Malformed, field});
            QVERIFY(!words.isEmpty());
            seen.insert(words);
        }
        // Equal texts collapse in the set, so it reaches seven only if no two fields share their
        // words.
        QCOMPARE(seen.size(), 7);
    }
};

QTEST_GUILESS_MAIN(PortStatusTest)
#include "portstatus_test.moc"
