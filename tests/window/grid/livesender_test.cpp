#include "gate/handlergate.h"
#include "window/grid/livesender.h"
#include "gate/pacedlink.h"
#include "recordingcomlink.h"

#include <QElapsedTimer>
#include <QTest>

#include <array>

using namespace ledterm;
using ledterm::test::RecordingComLink;

namespace {

// A gate and a window link over a recording link, the column bytes in an array, and the
// time each byte went.
struct Fixture {
    Fixture()
        : link(recorder)
        , live(gate, link, [this](int c) { return columns[size_t(c)]; }, HandlerCause{HandlerCause::Kind::LiveSending, QStringLiteral("Odesílat změny hned")})
    {
        clock.start();
        QObject::connect(&link, &PacedLink::byteSent, [this](quint8) { sentAtMs.push_back(clock.nsecsElapsed() / 1e6); });
        live.setEnabled(true);
        live.setPortOpen(true);
    }
    void change(int column, quint8 value)
    {
        columns[size_t(column)] = value;
        live.columnChanged(column);
    }
    bool settles() { return QTest::qWaitFor([this] { return gate.settled(); }, 10000); }
    std::vector<qint16> sent() const { return recorder.sent; }
    // Every byte at least a pause after the one before it.
    void checkSpacing() const
    {
        for (size_t i = 1; i < sentAtMs.size(); ++i)
            QVERIFY2(sentAtMs[i] - sentAtMs[i - 1] >= 400.0,
                     qPrintable(QStringLiteral("byte %1 after %2 ms").arg(i).arg(sentAtMs[i] - sentAtMs[i - 1])));
    }

    RecordingComLink recorder;
    PacedLink link;
    HandlerGate gate;
    std::array<quint8, 8> columns{};
    LiveSender live;
    QElapsedTimer clock;
    std::vector<double> sentAtMs;
};

} // namespace

class LiveSenderTest : public QObject {
    Q_OBJECT
private slots:
    void aColumnThatChangesAgainBeforeItsTurnGoesOnceWithItsNewestByte()
    {
        Fixture f;
        f.change(2, 10); // the gate is idle: the address goes at once
        QCOMPARE(f.sent(), (std::vector<qint16>{3}));
        QVERIFY(f.gate.busy());
        f.change(2, 20); // during the address's pause: the pair's byte is the newest
        f.change(5, 50);
        f.change(1, 7);
        f.change(5, 55); // waits already: keeps its place, goes with its newest byte
        QVERIFY(f.settles());
        QCOMPARE(f.sent(), (std::vector<qint16>{3, 20, 6, 55, 2, 7}));
        f.checkSpacing();
        // The gate was held until the last byte's pause had passed.
        QVERIFY(f.clock.nsecsElapsed() / 1e6 - f.sentAtMs.back() >= 400.0);
    }

    void aButtonThatArrivesDuringAPairRunsWhenThePairIsComplete()
    {
        Fixture f;
        f.change(0, 129);
        f.gate.submit({HandlerCause::Kind::Button, QStringLiteral("DISPLEJ ZAP")}, [&f] {
            f.link.SENDBYTE(12);
            f.link.DELAY(400);
            f.link.SENDBYTE(1);
            f.change(7, 255); // a change made by the button goes after it
        });
        f.change(3, 8); // waited before the button was pressed, yet only the pair in progress goes first
        QVERIFY(f.settles());
        QCOMPARE(f.sent(), (std::vector<qint16>{1, 129, 12, 1, 4, 8, 8, 255}));
        QCOMPARE(f.recorder.calls.filter(u"DELAY"), QStringList{"DELAY 400"}); // only the button paused blocking
        QVERIFY(f.sentAtMs[2] - f.sentAtMs[1] >= 400.0);
        QVERIFY(f.sentAtMs[4] - f.sentAtMs[3] >= 400.0);
    }

    void ticksRunWhileAPairWaits()
    {
        Fixture f;
        f.change(0, 1);
        int ticks = 0;
        f.gate.submitTick([&] { ++ticks; });
        QCOMPARE(ticks, 1);
        QCOMPARE(f.sent(), (std::vector<qint16>{1}));
        QVERIFY(f.settles());
    }

    void theFirstByteKeepsItsDistanceFromTheByteBefore()
    {
        Fixture f;
        f.gate.submit({HandlerCause::Kind::Button, QStringLiteral("DISPLEJ VYP")}, [&f] { f.link.SENDBYTE(12); });
        f.change(4, 16);
        QCOMPARE(f.sent(), (std::vector<qint16>{12}));
        QVERIFY(f.settles());
        QCOMPARE(f.sent(), (std::vector<qint16>{12, 5, 16}));
        f.checkSpacing();
    }

    void offOrAClosedPortSendsNothingAndDropsWhatWaits()
    {
        Fixture f;
        f.live.setEnabled(false);
        f.change(0, 1);
        f.live.setEnabled(true);
        f.live.setPortOpen(false);
        f.change(1, 2);
        QVERIFY(f.gate.settled());
        QCOMPARE(f.sent(), std::vector<qint16>{});

        f.live.setPortOpen(true);
        f.change(2, 3);
        f.change(3, 4);
        f.live.setPortOpen(false); // the pair under way completes; column 4 is dropped
        QVERIFY(f.settles());
        QCOMPARE(f.sent(), (std::vector<qint16>{3, 3}));

        f.live.setPortOpen(true);
        f.change(5, 6);
        f.live.setEnabled(false);
        QVERIFY(f.settles());
        QCOMPARE(f.sent(), (std::vector<qint16>{3, 3, 6, 6}));
    }
};

QTEST_GUILESS_MAIN(LiveSenderTest)
#include "livesender_test.moc"
