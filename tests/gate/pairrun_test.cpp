#include "files/settingsstore.h"
#include "device/deviceshadow.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "show/pacesetting.h"
#include "gate/pairrun.h"
#include "recordingcomlink.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <deque>

using namespace ledterm;
using ledterm::test::RecordingComLink;

namespace {

// A run over a recording link at a pace of 20 ms, the device's shadow fed from what goes
// out, and the time each byte went.
struct Fixture {
    explicit Fixture(double paceMs = 20)
        : link(recorder)
        , run(gate, link, shadow, pace, {HandlerCause::Kind::GridTool, QStringLiteral("Odeslat obrazec do displeje")})
    {
        pace.setMs(paceMs);
        clock.start();
        QObject::connect(&link, &PacedLink::byteSent, [this](quint8 b) {
            shadow.feed(b);
            sentAtMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        });
    }
    // A source that gives these steps in turn.
    PairRun::Source steps(std::vector<PairRun::Step> all)
    {
        auto queue = std::make_shared<std::deque<PairRun::Step>>(all.begin(), all.end());
        return [queue]() -> std::optional<PairRun::Step> {
            if (queue->empty())
                return std::nullopt;
            PairRun::Step s = queue->front();
            queue->pop_front();
            return s;
        };
    }
    bool settles()
    {
        return QTest::qWaitFor([this] { return gate.settled() && !run.busy(); }, 10000);
    }
    double minGapMs() const
    {
        double least = 1e9;
        for (size_t i = 1; i < sentAtMs.size(); ++i)
            least = std::min(least, sentAtMs[i] - sentAtMs[i - 1]);
        return least;
    }

    // Members are built in this order and destroyed in reverse. link needs recorder, and run needs
    // gate, link, shadow and pace, so run has to stay below them.
    RecordingComLink recorder;
    PacedLink link;
    HandlerGate gate;
    DeviceShadow shadow;
    PaceSetting pace;
    PairRun run;
    QElapsedTimer clock;
    std::vector<double> sentAtMs;
};

// n writes to address base, their data counting down.
PairRun::Source countdown(int n, quint8 base)
{
    // Shared for the same reason as the queue in steps(). The count is lowered before use, so
    // countdown(30, 1) gives 30 writes to address 1 with data 29 down to 0.
    auto left = std::make_shared<int>(n);
    return [left, base]() -> std::optional<PairRun::Step> {
        if (*left == 0)
            return std::nullopt;
        --*left;
        return PairRun::Step{base, quint8(*left)};
    };
}

} // namespace

class PairRunTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { settingsStore().clear(); }

    void sendsEveryStepInOrderAtThePaceAndEnds_data()
    {
        QTest::addColumn<double>("paceMs");
        QTest::newRow("5 ms") << 5.0;
        QTest::newRow("20 ms") << 20.0;
        QTest::newRow("100 ms") << 100.0;
    }
    void sendsEveryStepInOrderAtThePaceAndEnds()
    {
        QFETCH(double, paceMs);
        Fixture f(paceMs);
        QSignalSpy finished(&f.run, &PairRun::finished);
        QSignalSpy progress(&f.run, &PairRun::progress);
        // The 6 is the total in bytes, three steps of two, that progress reports.
        f.run.start(f.steps({{1, 0x81}, {2, 0x42}, {3, 0x24}}), PairRun::Ending::WhenEmpty, 6);
        QVERIFY(f.settles());
        QCOMPARE(f.recorder.sent, (std::vector<qint16>{1, 0x81, 2, 0x42, 3, 0x24}));
        // The pace is a least distance: a busy machine may stretch the gaps without failing the
        // test.
        QVERIFY2(f.minGapMs() >= paceMs, qPrintable(QString::number(f.minGapMs())));
        // The gate was held until the last byte's pause had passed.
        QVERIFY(f.clock.nsecsElapsed() / 1e6 - f.sentAtMs.back() >= paceMs);
        QCOMPARE(finished.size(), 1);
        // The argument tells whether the run was stopped: false for one that came to its end, true
        // after stop() in the next test.
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        // One signal for each write, not for each byte; the last says 6 of 6.
        QCOMPARE(progress.size(), 3);
        QCOMPARE(progress.last().at(0).value<qsizetype>(), qsizetype(6));
        QCOMPARE(progress.last().at(1).value<qsizetype>(), qsizetype(6));
        QVERIFY(!f.run.running());
    }

    // At the line's speed each byte goes only once the one before has left the line: a
    // pair's data a whole byte time after its address, also when the address starts a run
    // on a line that was idle (the chain starts from the address's real time).
    void atTheLinesSpeedEachByteWaitsAWholeByteTime()
    {
        Fixture f;
        f.pace.setLineByteMs(10);
        f.pace.setAtLineSpeed();
        // An event loop of its own: qWaitFor sleeps between its looks and would delay the
        // run's timers, hiding a byte that goes early.
        const auto runThrough = [&f](std::vector<PairRun::Step> steps) {
            QEventLoop loop;
            QObject::connect(&f.run, &PairRun::finished, &loop, &QEventLoop::quit);
            f.run.start(f.steps(std::move(steps)));
            loop.exec();
        };
        runThrough({{1, 2}, {3, 4}});
        QTest::qWait(60); // idle: the next address is long past its chained time
        runThrough({{5, 6}});
        runThrough({{7, 8}, {1, 9}});
        QCOMPARE(f.recorder.sent, (std::vector<qint16>{1, 2, 3, 4, 5, 6, 7, 8, 1, 9}));
        QVERIFY2(f.minGapMs() >= 10, qPrintable(QString::number(f.minGapMs())));
    }

    void aStopCompletesTheWriteUnderWayAndSendsNothingMore()
    {
        Fixture f(50);
        QSignalSpy finished(&f.run, &PairRun::finished);
        f.run.start(f.steps({{1, 1}, {2, 2}, {3, 3}}));
        QCOMPARE(f.recorder.sent, (std::vector<qint16>{1})); // the address goes at once
        // A lone address would leave the device taking the next byte, whoever sends it, as its
        // data. So a stop between the two lets the data follow first.
        f.run.stop();
        QCOMPARE(finished.size(), 0); // not before its data
        QVERIFY(f.settles());
        QCOMPARE(f.recorder.sent, (std::vector<qint16>{1, 1}));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
    }

    void aButtonDuringARunGoesBetweenTwoWritesAndTheRunGoesOn()
    {
        Fixture f(30);
        f.run.start(f.steps({{1, 1}, {2, 2}}));
        // A designed button pressed while the first write is under way.
        f.gate.submit({HandlerCause::Kind::Button, QStringLiteral("DISPLEJ ZAP")}, [&f] {
            f.link.SENDBYTE(12);
            f.link.SENDBYTE(1);
        });
        QVERIFY(f.settles());
        // The run takes the gate for one write at a time, which gives the press its turn after 1,
        // 1 and before 2, 2. Were the gate held for the whole run, 12, 1 would come last.
        QCOMPARE(f.recorder.sent, (std::vector<qint16>{1, 1, 12, 1, 2, 2}));
    }

    void noWriteStartsWhileAHandTypedAddressWaitsForItsData()
    {
        Fixture f;
        QSignalSpy held(&f.run, &PairRun::held);
        // The user typed an address into the value entry box: 8, and no data yet.
        f.link.SENDBYTE(8);
        f.run.start(f.steps({{1, 255}}));
        QVERIFY(QTest::qWaitFor([&f] { return f.run.heldBy().has_value(); }, 5000));
        QCOMPARE(*f.run.heldBy(), quint8(8));
        // Five times the pace of 20 ms, long enough for a write of the run to show if it did not
        // wait.
        QTest::qWait(100);
        QCOMPARE(f.recorder.sent, (std::vector<qint16>{8})); // nothing of ours meanwhile
        // The user's data completes their pair; then ours goes.
        f.gate.submit({HandlerCause::Kind::ValueEntry, QStringLiteral("ZADÁNÍ HODNOTY")}, [&f] { f.link.SENDBYTE(1); });
        QVERIFY(QTest::qWaitFor([&f] { return !f.run.running(); }, 5000));
        QCOMPARE(f.recorder.sent, (std::vector<qint16>{8, 1, 1, 255}));
        // At least one signal for the wait and one, without an address, for its end.
        QVERIFY(held.size() >= 2);
        QVERIFY(!held.last().at(0).value<std::optional<quint8>>().has_value());
    }

    void aLoneByteMayCompleteTheUsersPairWhenTheRunSaysSo()
    {
        Fixture f;
        f.link.SENDBYTE(8);
        // By default the run would wait for the user here, as in the test above. Switched off, its
        // single byte 255 goes out and becomes the data of address 8.
        f.run.setKeepsUserPairs(false);
        f.run.start(f.steps({{255}}));
        QVERIFY(f.settles());
        QCOMPARE(f.recorder.sent, (std::vector<qint16>{8, 255}));
    }

    void aContinuousRunWaitsForMoreUntilPoked()
    {
        Fixture f;
        auto queue = std::make_shared<std::deque<PairRun::Step>>();
        f.run.start(
            [queue]() -> std::optional<PairRun::Step> {
                if (queue->empty())
                    return std::nullopt;
                PairRun::Step s = queue->front();
                queue->pop_front();
                return s;
            },
            PairRun::Ending::Continuous);
        QVERIFY(f.settles());
        QVERIFY(f.run.running());
        QVERIFY(f.recorder.sent.empty());
        queue->push_back({4, 40});
        f.run.poke();
        QVERIFY(f.settles());
        QCOMPARE(f.recorder.sent, (std::vector<qint16>{4, 40}));
        QVERIFY(f.run.running());
    }

    // Two of the program's own runs at once (a long send line and a grid tool, or the
    // player): a close should wait for the write under way, perhaps the other run's write.
    void aCloseWithTwoRunsWaitsForTheWriteUnderWayOnly()
    {
        // Fixture has a single run. Two are needed here on one gate, link and shadow, so the parts
        // are put together by hand in the same order.
        RecordingComLink recorder;
        PacedLink link(recorder);
        HandlerGate gate;
        DeviceShadow shadow;
        PaceSetting pace;
        pace.setMs(20);
        QObject::connect(&link, &PacedLink::byteSent, [&](quint8 b) { shadow.feed(b); });
        PairRun first(gate, link, shadow, pace, {HandlerCause::Kind::SendLine, QStringLiteral("a")});
        PairRun second(gate, link, shadow, pace, {HandlerCause::Kind::GridTool, QStringLiteral("b")});
        first.start(countdown(30, 1));
        second.start(countdown(30, 2));
        bool closed = false;
        size_t sentAtClose = 0;
        gate.requestClose([&] {
            closed = true;
            // Counted inside the close's work, so that the number is the one at that very moment.
            sentAtClose = recorder.sent.size();
        });
        QVERIFY(QTest::qWaitFor([&] { return closed; }, 10000));
        // Four bytes are two whole writes. The runs have 120 bytes between them, 30 writes of two
        // bytes each, so a close that waited for them to finish would be far over the limit.
        QVERIFY2(sentAtClose <= 4, qPrintable(QStringLiteral("bytes before the close ran: %1").arg(sentAtClose)));
    }

    void aCloseWaitsForTheWriteUnderWayOnly()
    {
        Fixture f(50);
        f.run.start(f.steps({{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
        bool closed = false;
        // Requested when the first address is out and its data is not, so the close waits for that
        // one byte and goes ahead of the other three writes.
        f.gate.requestClose([&] { closed = true; });
        QVERIFY(QTest::qWaitFor([&] { return closed; }, 5000));
        QCOMPARE(f.recorder.sent, (std::vector<qint16>{1, 1}));
        // Four times the pace of 50 ms, in which a run still going would send again.
        QTest::qWait(200);
        QCOMPARE(f.recorder.sent, (std::vector<qint16>{1, 1})); // nothing after the close
    }
};

QTEST_GUILESS_MAIN(PairRunTest)
#include "pairrun_test.moc"
