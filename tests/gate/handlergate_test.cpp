#include "gate/handlergate.h"
#include "device/commandsequences.h"
#include "recordingcomlink.h"

#include <QSignalSpy>
#include <QTest>

#include <utility>

using namespace ledterm;

namespace {

// Captions such as "UKONČENÍ PROGRAMU" are UTF-8 in the source, hence fromUtf8. The text comes
// back as the label in handlerStarting.
HandlerCause button(const char *caption)
{
    return {HandlerCause::Kind::Button, QString::fromUtf8(caption)};
}

const HandlerCause playCause{HandlerCause::Kind::Animation, QStringLiteral("Animace: Přehrát")};
const HandlerCause liveSending{HandlerCause::Kind::LiveSending, QStringLiteral("Odesílat změny hned")};

} // namespace
using ledterm::test::RecordingComLink;

// The gate on its own: what waits, in which order, and what never runs. The sequences send
// to a recording link whose pauses are where other work arrives, as it does inside a real
// pause (a screen reader's press, a tick, the desktop's close).
class HandlerGateTest : public QObject {
    Q_OBJECT
private slots:
    void workArrivingDuringAPauseRunsAfterInOrderOfArrival()
    {
        HandlerGate gate;
        RecordingComLink link;
        DeviceCommands commands(link);
        int ticks = 0;
        int delays = 0;
        // Called from inside allLedsOff(), so what is submitted here finds the gate busy. Later
        // pauses come here as well, and the count keeps them from handing in the same work again.
        link.onDelay = [&](double) {
            if (++delays == 1) { // the first pause of "VYPNOUT LED"
                gate.submit(button("DISPLEJ ZAP"), [&] { commands.displayOn(); });
                gate.submitTick([&] { ++ticks; });
                gate.submitTick([&] { ++ticks; });
                gate.submit(button("DISPLEJ VYP"), [&] { commands.displayOff(); });
                gate.submitTick([&] { ++ticks; });
                // Still 0: the calls above came back without running their work, which waits for
                // the first handler to end.
                QCOMPARE(ticks, 0);
            }
        };
        gate.setInputFlush([] {});
        QSignalSpy starting(&gate, &HandlerGate::handlerStarting);
        gate.submit(button("VYPNOUT LED"), [&] { commands.allLedsOff(); });

        // First the 16 values of allLedsOff(), the addresses 1 to 8 with a 0 after each, then 12,
        // 1 from displayOn() and 12, 0 from displayOff(). The later pairs were submitted at the
        // first pause, yet none lands among the 16.
        std::vector<qint16> expected;
        for (qint16 digit = 1; digit <= 8; ++digit)
            expected.insert(expected.end(), {digit, 0});
        expected.insert(expected.end(), {12, 1, 12, 0});
        QCOMPARE(link.sent, expected);
        QCOMPARE(ticks, 1); // the ticks that fell due meanwhile ran once, after the first click
        // One start for each of the three buttons; the tick that ran is not announced.
        QCOMPARE(starting.size(), 3);
        // Each start as its button's caption and whether it waited.
        const auto start = [&starting](int i) {
            const QList<QVariant> &args = starting.at(i);
            return QList<QVariant>{args.at(0).value<HandlerCause>().label, args.at(1)};
        };
        const QList<QVariant> first = start(0), second = start(1), third = start(2);
        QCOMPARE(first, (QList<QVariant>{"VYPNOUT LED", false}));
        QCOMPARE(second, (QList<QVariant>{"DISPLEJ ZAP", true}));
        QCOMPARE(third, (QList<QVariant>{"DISPLEJ VYP", true}));
        QCOMPARE(gate.state(), HandlerGate::State::Idle);
        QVERIFY(gate.settled());
    }

    void aCloseTakesItsTurnAfterHeldInputAndNothingRunsAfterIt()
    {
        HandlerGate gate;
        RecordingComLink link;
        DeviceCommands commands(link);
        QStringList order;
        // The input a pause held back, delivered once: a click made before the close came.
        bool held = true;
        gate.setInputFlush([&] {
            if (std::exchange(held, false))
                gate.submit(button("DISPLEJ ZAP"), [&] {
                    order << "DISPLEJ ZAP";
                    commands.displayOn();
                });
        });
        bool requested = false;
        link.onDelay = [&](double) {
            if (requested)
                return;
            requested = true;
            gate.requestClose([&] { order << "close"; });
            QCOMPARE(gate.state(), HandlerGate::State::CloseRequested);
        };
        gate.submit(button("DISPLEJ VYP"), [&] {
            order << "DISPLEJ VYP";
            commands.displayOff();
        });
        QCOMPARE(order, (QStringList{"DISPLEJ VYP", "DISPLEJ ZAP", "close"}));
        QCOMPARE(link.sent, (std::vector<qint16>{12, 0, 12, 1}));
        QCOMPARE(gate.state(), HandlerGate::State::Ended);

        gate.submit(button("DISPLEJ VYP"), [&] { order << "late"; });
        gate.submitTick([&] { order << "tick"; });
        gate.requestClose([&] { order << "second close"; });
        QCOMPARE(order.size(), 3);
    }

    void aCloseWhileIdleRunsAtOnce()
    {
        HandlerGate gate;
        int closes = 0;
        // With nothing running, the work runs inside requestClose() itself. No input flush was set
        // here, so the gate must manage without one.
        gate.requestClose([&] { ++closes; });
        QCOMPARE(closes, 1);
        QCOMPARE(gate.state(), HandlerGate::State::Ended);
    }

    void anExitFromInsideAHandlerDropsWhatWaits()
    {
        HandlerGate gate;
        QStringList order;
        gate.submit(button("UKONČENÍ PROGRAMU"), [&] {
            // Waits behind the very handler that submits it, until end() drops it. The handler
            // itself is not cut short by that.
            gate.submit(button("DISPLEJ ZAP"), [&] { order << "DISPLEJ ZAP"; });
            order << "exit";
            gate.end();
        });
        QCOMPARE(order, QStringList{"exit"});
        QCOMPARE(gate.state(), HandlerGate::State::Ended);
    }

    void pacedWorkHoldsHandlersButNotTicks()
    {
        HandlerGate gate;
        QStringList order;
        std::function<void()> finish;
        // Unlike submit(), where the handler's return ends its turn, this holds the gate until
        // done is called. The test keeps done in finish to choose that moment.
        gate.submitAsync(liveSending, [&](std::function<void()> done) {
            order << "pair begins";
            finish = done;
        });
        QVERIFY(gate.busy());
        QCOMPARE(gate.cause(), liveSending);
        gate.submit(button("DISPLEJ ZAP"), [&] { order << "DISPLEJ ZAP"; });
        // Runs at once, where a tick during an ordinary handler would wait for its end.
        gate.submitTick([&] { order << "tick"; });
        QCOMPARE(order, (QStringList{"pair begins", "tick"}));
        // The held click runs inside this call, before it returns.
        finish();
        finish(); // a second call changes nothing
        QCOMPARE(order, (QStringList{"pair begins", "tick", "DISPLEJ ZAP"}));
        QVERIFY(gate.settled());
    }

    void aNoticeRunsAtOnceEvenDuringAHandlerButNotAfterTheEnd()
    {
        HandlerGate gate;
        QStringList order;
        gate.submit(button("VYPNOUT LED"), [&] {
            // Runs before the handler's next line, so a notice has to cope with a handler that is
            // half done.
            gate.notify([&] { order << "lost"; });
            order << "handler";
        });
        QCOMPARE(order, (QStringList{"lost", "handler"}));
        gate.end();
        gate.notify([&] { order << "after"; });
        QCOMPARE(order.size(), 2);
    }

    // Lent work (a play, whose bytes go from the wire's own thread) holds the wire between
    // its writes without holding anybody up: a click between two writes runs at once, one
    // during a write after it; the lent work goes on behind the click. A tick runs beside
    // it and takes nothing back.
    void lentWorkGivesTheWireBackToWhatAsks_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("between two writes") << false;
        QTest::newRow("during a write") << true;
    }
    void lentWorkGivesTheWireBackToWhatAsks()
    {
        QFETCH(bool, writing);
        HandlerGate gate;
        gate.setInputFlush([] {});
        QStringList order;
        std::function<void(bool)> done;
        int giveBacks = 0;
        bool underWay = writing;
        gate.submitLent(
            playCause,
            [&](std::function<void(bool)> d) {
                order << QStringLiteral("play");
                done = std::move(d);
                gate.setLentWriting(underWay);
            },
            [&] {
                ++giveBacks;
                if (!underWay)
                    std::exchange(done, {})(true);
            });
        QCOMPARE(order, QStringList{"play"});
        QVERIFY(gate.lent());
        QCOMPARE(gate.busy(), writing);
        int ticks = 0;
        gate.submitTick([&] { ++ticks; });
        QCOMPARE(ticks, 1);
        QCOMPARE(giveBacks, 0);

        QSignalSpy starting(&gate, &HandlerGate::handlerStarting);
        gate.submit(button("DISPLEJ ZAP"), [&] { order << QStringLiteral("click"); });
        QCOMPARE(giveBacks, 1);
        if (writing) {
            QCOMPARE(order, QStringList{"play"}); // the write under way first
            QVERIFY(gate.busy());
            underWay = false;
            std::exchange(done, {})(true);
        }
        QCOMPARE(order, (QStringList{"play", "click", "play"}));
        QCOMPARE(starting.at(0).at(0).value<HandlerCause>().label, QStringLiteral("DISPLEJ ZAP"));
        QCOMPARE(starting.at(0).at(1).toBool(), writing);
        QCOMPARE(starting.at(1).at(1).toBool(), true); // the play again, having waited
        QVERIFY(gate.lent());
        std::exchange(done, {})(false);
        QVERIFY(!gate.lent());
        QVERIFY(gate.settled());
    }

    // A close while lent work writes runs once the write is through, and the lent work
    // has no turn after it.
    void aCloseEndsLentWorkAfterItsWrite()
    {
        HandlerGate gate;
        gate.setInputFlush([] {});
        QStringList order;
        std::function<void(bool)> done;
        gate.submitLent(
            playCause,
            [&](std::function<void(bool)> d) {
                order << QStringLiteral("play");
                done = std::move(d);
                gate.setLentWriting(true);
            },
            [&] { order << QStringLiteral("give back"); });
        gate.requestClose([&] { order << QStringLiteral("close"); });
        QCOMPARE(order, (QStringList{"play", "give back"}));
        std::exchange(done, {})(true);
        QCOMPARE(order, (QStringList{"play", "give back", "close"}));
        QCOMPARE(gate.state(), HandlerGate::State::Ended);
        QVERIFY(!gate.lent());
    }

    // A click that takes the wire from lent work, and a second click (or a close) that comes
    // during the first one's pause: the lent work is queued before the second, so it takes
    // the wire again first; then the second asks for it back at once, and gets it after the
    // write under way (the play takes up a frame it was in, mid-write), not at the next
    // click. The lent work goes on again after it.
    void workQueuedBehindLentWorkTakesTheWireBack_data()
    {
        QTest::addColumn<bool>("writing"); // as the lent work takes the wire again
        QTest::addColumn<bool>("close");   // the second is the window's close
        QTest::newRow("a click, the play taken up mid-frame") << true << false;
        QTest::newRow("a click, the play waiting for a frame") << false << false;
        QTest::newRow("a close, the play taken up mid-frame") << true << true;
        QTest::newRow("a close, the play waiting for a frame") << false << true;
    }
    void workQueuedBehindLentWorkTakesTheWireBack()
    {
        QFETCH(bool, writing);
        QFETCH(bool, close);
        HandlerGate gate;
        gate.setInputFlush([] {});
        QStringList order;
        std::function<void(bool)> done;
        bool underWay = true;
        int plays = 0;
        gate.submitLent(
            playCause,
            [&](std::function<void(bool)> d) {
                order << QStringLiteral("play");
                done = std::move(d);
                underWay = ++plays == 1 || writing;
                gate.setLentWriting(underWay);
            },
            [&] {
                order << QStringLiteral("give back");
                if (!underWay)
                    std::exchange(done, {})(true);
            });
        gate.submit(button("DISPLEJ VYP"), [&] {
            order << QStringLiteral("VYP");
            // Made during this handler's pause.
            if (close)
                gate.requestClose([&] { order << QStringLiteral("close"); });
            else
                gate.submit(button("DISPLEJ ZAP"), [&] { order << QStringLiteral("ZAP"); });
        });
        underWay = false;
        std::exchange(done, {})(true); // the write under way is through
        QStringList expected{"play", "give back", "VYP", "play", "give back"};
        if (writing) {
            QCOMPARE(order, expected); // the second waits for the frame's write under way
            underWay = false;
            std::exchange(done, {})(true);
        }
        if (close) {
            QCOMPARE(order, expected << "close");
            QCOMPARE(gate.state(), HandlerGate::State::Ended);
            QVERIFY(!gate.lent());
            return;
        }
        // The play goes on behind the click, and holds the wire until asked again.
        QCOMPARE(order, expected << "ZAP"
                                 << "play");
        QVERIFY(gate.lent());
        std::exchange(done, {})(false);
        QVERIFY(gate.settled());
    }
};

QTEST_GUILESS_MAIN(HandlerGateTest)
#include "handlergate_test.moc"
