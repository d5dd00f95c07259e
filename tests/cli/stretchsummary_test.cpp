/*
 * Checks the sentence that tells how many frames of a play last longer than planned, by how much
 * at most, and which options would prevent it. A frame of n columns takes 2n bytes, each at the
 * given pace, and stretches when that exceeds its own time.
 */
#include "cli/stretchsummary.h"

#include <QTest>

using namespace ledterm;

Q_DECLARE_METATYPE(std::vector<ledterm::FrameLoad>)

// The one line a play on a terminal says of its stretched frames, in place of one a frame.
class StretchSummaryTest : public QObject {
    Q_OBJECT
private slots:
    void saysTheStretchOnce_data()
    {
        QTest::addColumn<std::vector<FrameLoad>>("loads");
        QTest::addColumn<double>("paceMs");
        QTest::addColumn<double>("lineByteMs");
        QTest::addColumn<bool>("text");
        QTest::addColumn<QString>("said"); // empty: nothing said
        const double at2400 = 1000.0 * 10 / 2400;
        // 8 columns are 16 bytes; at 5 ms they take 80 ms and fit in 100.
        QTest::newRow("every frame keeps its time")
            << std::vector<FrameLoad>{{100, 8}, {100, 2}} << 5.0 << at2400 << false << QString();
        QTest::newRow("a frame that sends nothing")
            << std::vector<FrameLoad>{{10, 0}, {10, 0}} << 400.0 << at2400 << true << QString();
        // The README's sign: 100 ms steps, up to eight columns a step, at 20 ms a byte.
        QTest::newRow("a running text at 20 ms")
            << std::vector<FrameLoad>{{100, 8}, {100, 1}, {100, 8}, {100, 5}, {100, 0}} << 20.0 << at2400 << true
            << QStringLiteral(
                   "protáhnou se 3 snímky (všech je 5), nejvíc o 220 ms; čas udrží --step 320 nebo --pace 6,25");
        // 16 bytes at 20 ms take 320 ms, 170 more than the 150 planned. The pace 150 / 16 = 9.375
        // is cut to 9,37, since 9,38 would overrun again. With text false no --step is offered.
        QTest::newRow("one frame of a play")
            << std::vector<FrameLoad>{{150, 8}, {100, 1}} << 20.0 << at2400 << false
            << QStringLiteral("protáhne se 1 snímek (všech je 2), nejvíc o 170 ms; čas udrží --pace 9,37");
        // 10 / 16 = 0.625 ms is below the shortest pace, so that limit is named and no --pace is
        // offered. The Czech noun and verb change with the count: 1 snímek, 3 snímky, 5 snímků.
        QTest::newRow("five frames")
            << std::vector<FrameLoad>(5, {10, 8}) << 1.0 << 0.09 << false
            << QStringLiteral("protáhne se 5 snímků (všech je 5), nejvíc o 6 ms; tempo by muselo být nejvýš 0,62 ms, "
                              "kratší než nejkratší tempo (1 ms)");
        // 0.625 ms is too short here as well, but the line's byte of 4.17 ms is the higher limit
        // and the one named. A step of 16 × 5 = 80 ms still helps.
        QTest::newRow("no pace the line carries keeps time, a step does")
            << std::vector<FrameLoad>{{10, 8}, {10, 8}} << 5.0 << at2400 << true
            << QStringLiteral("protáhnou se 2 snímky (všech je 2), nejvíc o 70 ms; čas udrží --step 80; tempo by "
                              "muselo být nejvýš 0,62 ms, "
                              "kratší než bajt na lince (4,17 ms)");
        // 16 × 1000 = 16000 ms, 14000 over. The option values carry no thousands space, so they
        // can be typed as shown.
        QTest::newRow("the slowest pace") << std::vector<FrameLoad>{{2000, 8}} << 1000.0 << at2400 << true
                                          << QStringLiteral("protáhne se 1 snímek (všech je 1), nejvíc o 14\u00a0000 "
                                                            "ms; čas udrží --step 16000 nebo --pace 125");
    }
    void saysTheStretchOnce()
    {
        QFETCH(std::vector<FrameLoad>, loads);
        QFETCH(double, paceMs);
        QFETCH(double, lineByteMs);
        QFETCH(bool, text);
        QFETCH(QString, said);
        // No summary and an empty one compare equal here.
        QCOMPARE(stretchSummary(loads, paceMs, lineByteMs, text).value_or(QString()), said);
    }
};

QTEST_GUILESS_MAIN(StretchSummaryTest)
#include "stretchsummary_test.moc"
