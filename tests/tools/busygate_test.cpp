/*
 * Feeds the gate read times one by one and compares which bytes it reports as lost, the gap it
 * gives for them and its own count. A row holds the minimum gap, the time one byte takes on the
 * wire and the moment the read brought each byte.
 */
#include "busygate.h"

#include <QTest>

using namespace ledemu;

// Which bytes a busy microcontroller loses, given when each read brought them.
class BusyGateTest : public QObject {
    Q_OBJECT
private slots:
    void lostBytes_data()
    {
        QTest::addColumn<double>("minGapMs");
        QTest::addColumn<double>("byteMs");
        QTest::addColumn<QList<double>>("readAtMs"); // one entry per byte
        QTest::addColumn<QList<int>>("lost");        // which bytes, counted from 0
        QTest::addColumn<QList<double>>("gapsMs");   // the gap each came after

        QTest::newRow("off: bytes together are all taken")
            << 0.0 << 4.0 << QList<double>{0, 0, 0, 0} << QList<int>{} << QList<double>{};
        // Read together, the bytes still count as 4.17 ms apart on the wire, which is above the 4
        // ms minimum.
        QTest::newRow("a gap below one byte time: one read is all taken")
            << 4.0 << 4.17 << QList<double>{0, 0, 0, 0} << QList<int>{} << QList<double>{};
        // The wire times are 0, 4, 8, 12 and 16. The bytes at 4 and 8 are too close to 0, 12 is
        // taken, and 16 is only 4 after that.
        QTest::newRow("one read, gap of two and a half byte times: a byte time apart each")
            << 10.0 << 4.0 << QList<double>{0, 0, 0, 0, 0} << QList<int>{1, 2, 4} << QList<double>{4, 8, 4};
        QTest::newRow("pauses above the gap: all taken")
            << 50.0 << 1.0 << QList<double>{0, 60, 200, 251} << QList<int>{} << QList<double>{};
        QTest::newRow("a gap of exactly the minimum is enough")
            << 50.0 << 1.0 << QList<double>{0, 50} << QList<int>{} << QList<double>{};
        // 60 is lost, yet 120 is taken because it is 120 after byte 0. 150 is then 30 too soon
        // after 120, and 230 is 110 after it.
        QTest::newRow("counted from the last byte taken, not the last one lost")
            << 100.0 << 1.0 << QList<double>{0, 60, 120, 150, 230} << QList<int>{1, 3} << QList<double>{60, 30};
        QTest::newRow("the first byte is always taken")
            << 100.0 << 1.0 << QList<double>{1000} << QList<int>{} << QList<double>{};
        QTest::newRow("two reads: the second's bytes follow the first's on the wire")
            << 10.0 << 4.0 << QList<double>{0, 0, 5, 5} << QList<int>{1, 2} << QList<double>{4, 9};
    }
    void lostBytes()
    {
        QFETCH(double, minGapMs);
        QFETCH(double, byteMs);
        QFETCH(QList<double>, readAtMs);
        QFETCH(QList<int>, lost);
        QFETCH(QList<double>, gapsMs);
        BusyGate gate(minGapMs, byteMs);
        QList<int> gotLost;
        QList<double> gotGaps;
        for (int i = 0; i < readAtMs.size(); ++i) {
            // An empty result means the byte was taken; a value is the gap that was too short.
            if (const std::optional<double> gap = gate.admit(readAtMs[i])) {
                gotLost << i;
                gotGaps << *gap;
            }
        }
        QCOMPARE(gotLost, lost);
        QCOMPARE(gotGaps, gapsMs);
        QCOMPARE(gate.lost(), long(lost.size()));
    }
};

QTEST_APPLESS_MAIN(BusyGateTest)
#include "busygate_test.moc"
