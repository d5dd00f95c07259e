/*
 * Checks the Czech texts of a run on the command line by comparing them whole with expected
 * strings. Qt Test calls a _data slot first, then the slot of the same name once per row, which
 * reads the row's columns by name through QFETCH. The tests share no state.
 */
#include "cli/headlessrun.h"
#include "cli/progressline.h"

#include <QTest>

using namespace ledterm;

Q_DECLARE_METATYPE(ledterm::Progress)

// What the progress and result lines of a run without a window say, and the port listing.
class ProgressLineTest : public QObject {
    Q_OBJECT
private slots:
    void tellsWhereTheRunStands_data()
    {
        QTest::addColumn<Progress>("progress");
        QTest::addColumn<QString>("text");
        QTest::newRow("a pattern") << Progress{false, 1, 1, 0, 0, 3, 8} << "zápis 3/8";
        // Preparing hides the round and frame parts: round 1 of 2 and 40 frames are set here, yet
        // just the write count follows.
        QTest::newRow("preparing") << Progress{true, 1, 2, 0, 40, 2, 5} << "příprava displeje · zápis 2/5";
        QTest::newRow("one round") << Progress{false, 1, 1, 3, 40, 12, 96} << "snímek 3/40 · zápis 12/96";
        QTest::newRow("of three rounds") << Progress{false, 2, 3, 40, 40, 96, 96}
                                         << "kolo 2/3 · snímek 40/40 · zápis 96/96";
        // 0 rounds in all means no end, so the round number stands without a total.
        QTest::newRow("without end") << Progress{false, 5, 0, 1, 7, 0, 30} << "kolo 5 · snímek 1/7 · zápis 0/30";
    }
    void tellsWhereTheRunStands()
    {
        QFETCH(Progress, progress);
        QFETCH(QString, text);
        QCOMPARE(progressText(progress), text);
    }

    // Czech figures: a decimal comma, thousands apart, a tenth of a second.
    void tellsWhatWasSent_data()
    {
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qsizetype(0) << 0.0 << "odesláno 0 B za 0 s";
        QTest::newRow("a pattern") << qsizetype(16) << 0.16 << "odesláno 16 B za 0,2 s";
        // The tenth of 3725.04 rounds to zero and is dropped with its comma. The thousands are set
        // apart by a no-break space.
        QTest::newRow("thousands") << qsizetype(123456) << 3725.04
                                   << QStringLiteral("odesláno 123\u00a0456 B za 3\u00a0725 s");
    }
    void tellsWhatWasSent()
    {
        QFETCH(qsizetype, bytes);
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(sentText(bytes, seconds), text);
    }

    // Each port as the settings text that opens it, ready for --port, and its adapter.
    void listsPortsAsSettingsTexts()
    {
        QCOMPARE(portListing({}, QStringLiteral("2400,N,8,1")), QString());
        // The tab and the adapter are left out when the description is empty. Every line ends in a
        // newline, the last one too.
        QCOMPARE(portListing({{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART")},
                              {QStringLiteral("/dev/ttyACM0"), QString()}},
                             QStringLiteral("9600,E,7,1")),
                 QStringLiteral("/dev/ttyUSB0:9600,E,7,1\tFT232R USB UART\n/dev/ttyACM0:9600,E,7,1\n"));
    }
};

QTEST_GUILESS_MAIN(ProgressLineTest)
#include "progressline_test.moc"
