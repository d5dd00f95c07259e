#include "module/linepacer.h"

#include <QTest>

#include <algorithm>

using namespace ledemu;

namespace {

using Arrivals = QList<QPair<double, int>>; // when, how many bytes
using Times = QList<double>;

} // namespace

// The reply schedule driven as the emulator drives it: bytes queued (waking an idle line),
// a timer that fires at the given times, writes that take nothing while the reader stalls.
class LinePacerTest : public QObject {
    Q_OBJECT
private slots:
    void bytesLeaveNoFasterThanTheLine_data()
    {
        QTest::addColumn<Arrivals>("arrivals");
        QTest::addColumn<Times>("ticks");
        QTest::addColumn<double>("stalledUntil");
        QTest::addColumn<Times>("left"); // when each byte left, in order

        // At 2400 baud a byte takes 4.1667 ms.
        QTest::newRow("idle line: the first byte at once") << Arrivals{{10, 1}} << Times{} << 0.0 << Times{10};
        QTest::newRow("a run: a byte time apart, at the next tick")
            << Arrivals{{0, 4}} << Times{2, 4, 6, 8, 10, 12, 14} << 0.0 << Times{0, 6, 10, 14};
        QTest::newRow("a byte queued as the line goes idle waits for the one before")
            << Arrivals{{0, 1}, {1, 1}} << Times{3, 5} << 0.0 << Times{0, 5};
        QTest::newRow("after an idle while the run starts afresh, with no catch-up")
            << Arrivals{{0, 1}, {100, 3}} << Times{102, 104, 106, 108, 110} << 0.0 << Times{0, 100, 106, 110};
        QTest::newRow("a late timer catches up by the slack, no more")
            << Arrivals{{0, 6}} << Times{30, 32, 34, 36, 38, 40} << 0.0 << Times{0, 30, 30, 32, 36, 40};
        QTest::newRow("a reader that stalled gets no burst")
            << Arrivals{{0, 5}} << Times{2, 20, 50, 52, 54, 56, 58, 60} << 50.0 << Times{50, 50, 52, 56, 60};
    }

    void bytesLeaveNoFasterThanTheLine()
    {
        QFETCH(Arrivals, arrivals);
        QFETCH(Times, ticks);
        QFETCH(double, stalledUntil);
        QFETCH(Times, left);

        LinePacer line(2400);
        std::size_t waiting = 0;
        Times times;
        const auto pump = [&](double now) {
            const std::size_t n = now < stalledUntil ? 0 : line.due(now, waiting);
            line.sent(n, now);
            waiting -= n;
            times.append(QList<double>(qsizetype(n), now));
        };
        // Arrivals and ticks in time order; an arrival first when they coincide.
        qsizetype a = 0, t = 0;
        while (a < arrivals.size() || t < ticks.size()) {
            if (a < arrivals.size() && (t == ticks.size() || arrivals[a].first <= ticks[t])) {
                const double at = arrivals[a].first;
                if (waiting == 0)
                    line.wake(at);
                waiting += std::size_t(arrivals[a++].second);
                pump(at);
            } else {
                pump(ticks[t++]);
            }
        }
        QCOMPARE(times, left);
    }

    void byteTimeIsTenBits_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<double>("byteMs");
        QTest::newRow("2400") << 2400 << 10000.0 / 2400;
        QTest::newRow("9600") << 9600 << 10000.0 / 9600;
        QTest::newRow("115200") << 115200 << 10000.0 / 115200;
    }
    void byteTimeIsTenBits()
    {
        QFETCH(int, baud);
        QFETCH(double, byteMs);
        // Over a long run with a timer every 2 ms, byte k leaves no sooner than k byte times
        // after the first, and the line is kept busy: never more than a tick behind.
        LinePacer line(baud);
        std::size_t waiting = 5000;
        line.wake(0);
        std::size_t sent = 0;
        for (double now = 0; waiting > 0; now += 2) {
            const std::size_t n = line.due(now, waiting);
            // A nanosecond for the rounding of sums of byte times.
            for (std::size_t k = sent; k < sent + n; ++k)
                QVERIFY2(now + 1e-6 >= double(k) * byteMs,
                         qPrintable(QStringLiteral("byte %1 at %2 ms").arg(k).arg(now)));
            line.sent(n, now);
            sent += n;
            waiting -= n;
            if (waiting > 0)
                QVERIFY2(double(sent) * byteMs > now - 2 - LinePacer::slackMs,
                         qPrintable(QStringLiteral("%1 bytes by %2 ms").arg(sent).arg(now)));
        }
    }
};

QTEST_APPLESS_MAIN(LinePacerTest)
#include "linepacer_test.moc"
