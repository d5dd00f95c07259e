#include "files/settingsstore.h"
#include "device/deviceshadow.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "gate/portstate.h"
#include "show/pacesetting.h"
#include "show/livesender.h"
#include "recordingcomlink.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <array>

using namespace ledterm;
using ledterm::test::RecordingComLink;

namespace {

constexpr double paceMs = 30;

// A gate and a window link over a recording link, the device's shadow fed from what goes
// out, the column bytes in an array, and the time each byte went.
struct Fixture {
    Fixture()
        : link(recorder)
        , port(link, gate)
        , live(gate, link, shadow, pace, port,
               HandlerCause{HandlerCause::Kind::LiveSending, QStringLiteral("Odesílat změny hned")})
    {
        live.setWanted([this] { return columns; });
        pace.setMs(paceMs);
        clock.start();
        QObject::connect(&link, &PacedLink::byteSent, [this](quint8 b) {
            shadow.feed(b);
            sentAtMs.push_back(clock.nsecsElapsed() / 1e6);
        });
    }
    // On with the port open, and the device already showing the columns as they are.
    void startInStep()
    {
        for (int c = 0; c < 8; ++c) {
            shadow.feed(quint8(c + 1));
            shadow.feed(columns[size_t(c)]);
        }
        live.setEnabled(true);
        port.open(QStringLiteral("/dev/recorded:9600,N,8,1"));
    }
    void change(int column, quint8 value)
    {
        columns[size_t(column)] = value;
        live.patternChanged();
    }
    bool settles()
    {
        return QTest::qWaitFor([this] { return gate.settled() && !live.run().busy(); }, 10000);
    }
    std::vector<qint16> sent() const { return recorder.sent; }
    // Every byte at least a pause after the one before it.
    void checkSpacing() const
    {
        for (size_t i = 1; i < sentAtMs.size(); ++i)
            QVERIFY2(sentAtMs[i] - sentAtMs[i - 1] >= paceMs,
                     qPrintable(QStringLiteral("byte %1 after %2 ms").arg(i).arg(sentAtMs[i] - sentAtMs[i - 1])));
    }

    RecordingComLink recorder;
    PacedLink link;
    HandlerGate gate;
    DeviceShadow shadow;
    PaceSetting pace;
    std::array<quint8, 8> columns{};
    PortState port;
    LiveSender live;
    QElapsedTimer clock;
    std::vector<double> sentAtMs;
};

} // namespace

class LiveSenderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { settingsStore().clear(); }

    void columnsGoInTheOrderTheyChangedEachWithItsNewestByte()
    {
        Fixture f;
        f.startInStep();
        f.change(2, 10); // the gate is idle: the address goes at once
        QCOMPARE(f.sent(), (std::vector<qint16>{3}));
        QVERIFY(f.live.run().busy());
        f.change(5, 50);
        f.change(1, 7);
        f.change(5, 55); // waits already: keeps its place, goes with its newest byte
        f.change(2, 20); // its write under way has the old byte: goes again, with the newest
        QVERIFY(f.settles());
        QCOMPARE(f.sent(), (std::vector<qint16>{3, 10, 3, 20, 6, 55, 2, 7}));
        f.checkSpacing();
        // The gate was held until the last byte's pause had passed.
        QVERIFY(f.clock.nsecsElapsed() / 1e6 - f.sentAtMs.back() >= paceMs);
    }

    void aColumnChangedBackBeforeItsTurnIsNotSent()
    {
        Fixture f;
        f.startInStep();
        f.change(0, 1);
        f.change(3, 8);
        f.change(3, 0); // the device shows 0 already
        QVERIFY(f.settles());
        QCOMPARE(f.sent(), (std::vector<qint16>{1, 1}));
    }

    void aButtonThatArrivesDuringAPairRunsWhenThePairIsComplete()
    {
        Fixture f;
        f.startInStep();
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
        QVERIFY(f.sentAtMs[2] - f.sentAtMs[1] >= paceMs);
        QVERIFY(f.sentAtMs[4] - f.sentAtMs[3] >= paceMs);
    }

    void theFirstByteKeepsItsDistanceFromTheByteBefore()
    {
        Fixture f;
        f.startInStep();
        f.gate.submit({HandlerCause::Kind::Button, QStringLiteral("DISPLEJ VYP")}, [&f] {
            f.link.SENDBYTE(12);
            f.link.SENDBYTE(0);
        });
        f.change(4, 16);
        QCOMPARE(f.sent(), (std::vector<qint16>{12, 0}));
        QVERIFY(f.settles());
        QCOMPARE(f.sent(), (std::vector<qint16>{12, 0, 5, 16}));
        QVERIFY(f.sentAtMs[2] - f.sentAtMs[1] >= paceMs);
    }

    // Turning on (or the port opening) sends what the device may not show: every column
    // when nothing is known, else those that changed meanwhile.
    void turningOnSendsTheColumnsTheDeviceIsOutOfStepWith()
    {
        Fixture f;
        f.columns = {1, 2, 3, 4, 5, 6, 7, 8};
        f.port.open(QStringLiteral("/dev/recorded:9600,N,8,1"));
        f.live.setEnabled(true);
        QVERIFY(f.settles());
        QCOMPARE(f.sent(), (std::vector<qint16>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}));

        f.live.setEnabled(false);
        f.change(6, 70);
        f.change(1, 20);
        f.change(1, 2); // changed back: the device shows it
        f.live.setEnabled(true);
        QVERIFY(f.settles());
        const std::vector<qint16> all = f.sent();
        QCOMPARE(all.size(), size_t(18));
        QCOMPARE(std::vector<qint16>(all.begin() + 16, all.end()), (std::vector<qint16>{7, 70}));
    }

    void offOrAClosedPortSendsNothingAndDropsWhatWaits()
    {
        Fixture f;
        QSignalSpy turned(&f.live, &LiveSender::enabledChanged);
        f.startInStep();
        f.live.setEnabled(false);
        f.change(0, 1);
        f.port.close();
        f.live.setEnabled(true);
        f.change(1, 2);
        QVERIFY(f.gate.settled());
        QCOMPARE(f.sent(), std::vector<qint16>{});

        f.shadow.reset(); // what the device holds since the port opened again
        f.startInStep();
        f.change(2, 3);
        f.change(3, 4);
        f.port.close(); // the pair under way completes; column 4 is dropped
        QVERIFY(f.settles());
        QCOMPARE(f.sent(), (std::vector<qint16>{3, 3}));
        QTest::qWait(100);
        QCOMPARE(f.sent(), (std::vector<qint16>{3, 3}));
        // Each turn told once; a port that closes leaves live sending on, to go on at the next open.
        QList<bool> told;
        for (const QList<QVariant> &signal : turned)
            told << signal.at(0).toBool();
        QCOMPARE(told, (QList<bool>{true, false, true}));
        QVERIFY(f.live.enabled());
    }

    void waitsWhileAHandTypedAddressWaitsForItsData()
    {
        Fixture f;
        f.startInStep();
        std::vector<std::optional<quint8>> held;
        QObject::connect(&f.live, &LiveSender::held, [&held](std::optional<quint8> a) { held.push_back(a); });
        f.link.SENDBYTE(8); // typed into the value entry box
        f.change(0, 1);
        QVERIFY(QTest::qWaitFor([&] { return !held.empty(); }, 5000));
        QCOMPARE(held.front(), std::optional<quint8>(8));
        QCOMPARE(f.sent(), (std::vector<qint16>{8}));
        f.gate.submit({HandlerCause::Kind::ValueEntry, QStringLiteral("ZADÁNÍ HODNOTY")},
                      [&f] { f.link.SENDBYTE(255); });
        QVERIFY(f.settles());
        QTRY_COMPARE(f.sent(), (std::vector<qint16>{8, 255, 1, 1}));
        QCOMPARE(held.back(), std::optional<quint8>());
    }
};

QTEST_GUILESS_MAIN(LiveSenderTest)
#include "livesender_test.moc"
