/*
 * Checks how long a frame really stays on the matrix and when the user is told of it. Sending
 * takes pairs × 2 × pace milliseconds, and the frame is shown for that or for its own time,
 * whichever is longer. stretchNotice words a single case, while StretchNotices remembers which
 * frames were told about, so that a loop does not repeat itself.
 */
#include "pattern/frametiming.h"

#include <QTest>

using namespace ledterm;

class FrameTimingTest : public QObject {
    Q_OBJECT
private slots:
    void timing_data()
    {
        QTest::addColumn<int>("frameMs");
        QTest::addColumn<int>("pairs");
        QTest::addColumn<double>("pace");
        QTest::addColumn<double>("shown");
        QTest::addColumn<QString>("notice"); // empty: none
        // 4 × 2 × 400 = 3200 is more than 500, so the frame stretches. The thousands are set off
        // by a no-break space.
        QTest::newRow("four pairs at the default pace")
            << 500 << 4 << 400.0 << 3200.0
            << QStringLiteral("snímek 3 se protáhne na 3\u00A0200 ms místo 500 ms (4 páry × 2 × 400 ms)");
        QTest::newRow("nothing to send: the frame's own time") << 500 << 0 << 400.0 << 500.0 << QString();
        // 1 × 2 × 400 equals the frame's 800 exactly; only a longer sending counts as a stretch.
        QTest::newRow("pairs that fill the time exactly: no stretch") << 800 << 1 << 400.0 << 800.0 << QString();
        // 1 × 2 × 5.5 = 11, so the pace must keep its fraction; the notice writes it with a
        // decimal comma.
        QTest::newRow("one pair one millisecond too long")
            << 10 << 1 << 5.5 << 11.0
            << QStringLiteral("snímek 3 se protáhne na 11 ms místo 10 ms (1 pár × 2 × 5,5 ms)");
        QTest::newRow("all eight columns at the shortest pace")
            << 50 << 8 << 5.0 << 80.0
            << QStringLiteral("snímek 3 se protáhne na 80 ms místo 50 ms (8 párů × 2 × 5 ms)");
        QTest::newRow("all eight columns fit a long frame") << 6400 << 8 << 400.0 << 6400.0 << QString();
        // Czech has three forms here: 1 pár, 2 to 4 páry, 5 and more párů.
        QTest::newRow("five pairs") << 100 << 5 << 20.0 << 200.0
                                    << QStringLiteral(
                                           "snímek 3 se protáhne na 200 ms místo 100 ms (5 párů × 2 × 20 ms)");
        QTest::newRow("two pairs") << 100 << 2 << 50.0 << 200.0
                                   << QStringLiteral(
                                          "snímek 3 se protáhne na 200 ms místo 100 ms (2 páry × 2 × 50 ms)");
    }
    void timing()
    {
        QFETCH(int, frameMs);
        QFETCH(int, pairs);
        QFETCH(double, pace);
        QFETCH(double, shown);
        QFETCH(QString, notice);
        QCOMPARE(frameShownMs(frameMs, pairs, pace), shown);
        // Index 2 is worded as "snímek 3": frames count from 0 in the code and from 1 in the text.
        // No notice becomes the empty string that the table uses for none.
        QCOMPARE(stretchNotice(2, frameMs, pairs, pace).value_or(QString()), notice);
    }

    // Round after round of a loop, each stretched frame is told about once; a new play
    // tells again.
    void eachStretchIsToldOnce()
    {
        StretchNotices notices;
        QStringList told;
        for (int round = 0; round < 3; ++round) {
            for (int frame = 0; frame < 3; ++frame) {
                // Frame 1 needs all eight columns only the first round, as the shadow then
                // knows them; frame 2 always fits.
                const int pairs = frame == 0 ? (round == 0 ? 8 : 0) : frame == 1 ? 1 : 8;
                // Frames 0 and 2 need 8 × 2 × 100 = 1600 ms in round 0 and are told about. In
                // later rounds frame 0 has nothing to send, and frame 2 stretches again but stays
                // silent.
                if (const auto notice = notices.take(frame, 1000, pairs, 100))
                    told << *notice;
            }
        }
        QCOMPARE(
            told,
            (QStringList{
                QStringLiteral("snímek 1 se protáhne na 1\u00A0600 ms místo 1\u00A0000 ms (8 párů × 2 × 100 ms)"),
                QStringLiteral("snímek 3 se protáhne na 1\u00A0600 ms místo 1\u00A0000 ms (8 párů × 2 × 100 ms)")}));

        // Forgets what was told, so frame 2 is reported once more and then falls silent again.
        notices.reset();
        QCOMPARE(notices.take(2, 1000, 8, 100).has_value(), true);
        QCOMPARE(notices.take(2, 1000, 8, 100), std::nullopt);
    }

    // A frame that fits once and is stretched later is told about when it first stretches.
    void aFrameThatFitsIsNotMarkedAsTold()
    {
        StretchNotices notices;
        // 1 × 2 × 100 = 200 fits into 1000. If this call marked the frame, the stretch to 1600
        // below would go unreported.
        QCOMPARE(notices.take(0, 1000, 1, 100), std::nullopt);
        QCOMPARE(notices.take(0, 1000, 8, 100).has_value(), true);
    }
};

QTEST_GUILESS_MAIN(FrameTimingTest)
#include "frametiming_test.moc"
