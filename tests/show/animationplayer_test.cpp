#include "files/settingsstore.h"
#include "device/deviceshadow.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "gate/portstate.h"
#include "gate/writequeue.h"
#include "show/pacesetting.h"
#include "show/animationplayer.h"
#include "show/orientationsetting.h"
#include "recordingcomlink.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace ledterm;
using ledterm::test::RecordingComLink;

Q_DECLARE_METATYPE(ledterm::Frames)
Q_DECLARE_METATYPE(ledterm::ModuleWay)

namespace {

// The player over a recording link at a pace, the device's shadow fed from what goes out
// as the assembly feeds it, and when each byte went.
struct Fixture {
    explicit Fixture(double paceMs = 5)
        : link(recorder)
        , port(link, gate)
        , player(gate, link, shadow, pace, port, orientation)
    {
        port.open(QStringLiteral("/dev/recorded:9600,N,8,1"));
        pace.setMs(paceMs);
        clock.start();
        QObject::connect(&link, &PacedLink::byteSent, [this](quint8 b) {
            shadow.feed(b);
            sentAtMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        });
        QObject::connect(&player, &AnimationPlayer::frameStarted, [this](int i) { started.push_back(i); });
        QObject::connect(&player, &AnimationPlayer::stretched, [this](const QString &n) { notices << n; });
    }
    // In an event loop of its own, as the program runs: QTest::qWaitFor sleeps 10 ms between
    // its looks, and every timer it delays would make a frame late.
    bool finishes(int timeoutMs = 10000)
    {
        if (player.playing()) {
            QEventLoop loop;
            QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
            QObject::connect(&player, &AnimationPlayer::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return QTest::qWaitFor([this] { return !player.playing() && gate.settled(); }, timeoutMs);
    }

    RecordingComLink recorder;
    PacedLink link;
    HandlerGate gate;
    DeviceShadow shadow;
    PaceSetting pace;
    OrientationSetting orientation;
    PortState port;
    AnimationPlayer player;
    QElapsedTimer clock;
    std::vector<double> sentAtMs;
    std::vector<int> started;
    QStringList notices;
};

Frame frame(Pattern columns, int ms = 10)
{
    return {columns, ms};
}

// The bytes of register writes to digits (column, byte), in order.
std::vector<qint16> writes(std::initializer_list<std::pair<int, int>> pairs)
{
    std::vector<qint16> out;
    for (auto [column, byte] : pairs)
        out.insert(out.end(), {qint16(column), qint16(byte)});
    return out;
}

} // namespace

class AnimationPlayerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { settingsStore().clear(); }

    // The first frame after an open sends every column; later frames only those whose
    // byte differs from what the device holds, as the module is wired.
    void sendsOnlyTheColumnsThatChange_data()
    {
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<ModuleWay>("way");
        QTest::addColumn<std::vector<qint16>>("expected");
        const Pattern dark{};
        const Pattern heart{0x0C, 0x1E, 0x3E, 0x7C, 0x7C, 0x3E, 0x1E, 0x0C};
        Pattern beat = heart;
        beat[2] = 0x1C;
        beat[5] = 0x1C;
        QTest::newRow("one dark frame: all eight, dark too")
            << Frames{frame(dark)} << ModuleWay::Normal
            << writes({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}});
        QTest::newRow("two columns change") << Frames{frame(heart), frame(beat)} << ModuleWay::Normal
                                            << writes({{1, 0x0C},
                                                       {2, 0x1E},
                                                       {3, 0x3E},
                                                       {4, 0x7C},
                                                       {5, 0x7C},
                                                       {6, 0x3E},
                                                       {7, 0x1E},
                                                       {8, 0x0C},
                                                       {3, 0x1C},
                                                       {6, 0x1C}});
        QTest::newRow("the same frame again sends nothing")
            << Frames{frame(heart), frame(heart), frame(beat), frame(beat)} << ModuleWay::Normal
            << writes({{1, 0x0C},
                       {2, 0x1E},
                       {3, 0x3E},
                       {4, 0x7C},
                       {5, 0x7C},
                       {6, 0x3E},
                       {7, 0x1E},
                       {8, 0x0C},
                       {3, 0x1C},
                       {6, 0x1C}});
        // A mirrored module: grid column 1 is digit 8.
        QTest::newRow("mirrored module")
            << Frames{frame({0x01, 0, 0, 0, 0, 0, 0, 0}), frame({0x01, 0x02, 0, 0, 0, 0, 0, 0})} << ModuleWay::Mirror
            << writes({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0x01}, {7, 0x02}});
    }
    void sendsOnlyTheColumnsThatChange()
    {
        QFETCH(Frames, frames);
        QFETCH(ModuleWay, way);
        QFETCH(std::vector<qint16>, expected);
        Fixture f;
        f.orientation.setWay(way);
        f.player.play(frames, 1);
        QVERIFY(f.finishes());
        f.orientation.setWay(ModuleWay::Normal);
        QCOMPARE(f.recorder.sent, expected);
        std::vector<int> order(frames.size());
        std::iota(order.begin(), order.end(), 0);
        QCOMPARE(f.started, order);
    }

    // Each byte at least the pace after the one before, and each frame's first byte no
    // sooner than it is due: the play's first byte plus the times of the frames before it,
    // the first frame's stretched to what its writes took.
    void keepsThePaceAndTheFrameTimes()
    {
        Fixture f(20);
        Frames frames;
        for (int i = 0; i < 4; ++i) {
            Pattern p{};
            p[size_t(i)] = 0xFF;
            frames.push_back(frame(p, 150));
        }
        f.player.play(frames, 1);
        QVERIFY(f.finishes());
        // 8 writes, then two a frame: the column that went dark and the one that lit.
        QCOMPARE(f.recorder.sent.size(), size_t(16 + 3 * 4));
        for (size_t i = 1; i < f.sentAtMs.size(); ++i)
            QVERIFY2(f.sentAtMs[i] - f.sentAtMs[i - 1] >= 20.0, qPrintable(QString::number(i)));
        const std::vector<size_t> firstBytes{0, 16, 20, 24};
        for (size_t k = 1; k < firstBytes.size(); ++k) {
            const double after = f.sentAtMs[firstBytes[k]] - f.sentAtMs[0];
            // The first frame's eight writes take 320 ms: stretched past its 150 ms.
            const double due = 8 * 2 * 20.0 + 150.0 * double(k - 1);
            QVERIFY2(after >= due, qPrintable(QStringLiteral("frame %1 after %2 ms").arg(k + 1).arg(after)));
        }
    }

    // A frame whose writes need longer than its time is told once a play, with the
    // numbers; a frame that fits is not told at all.
    void aStretchedFrameIsToldOncePerPlay()
    {
        Fixture f(20);
        const Frames frames{frame({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 100), frame({}, 1000)};
        f.player.play(frames, 3);
        QVERIFY(f.finishes(20000));
        QCOMPARE(f.started, std::vector<int>({0, 1, 0, 1, 0, 1}));
        // Rounds 2 and 3 send eight writes again for frame 1, stretched just as much.
        QCOMPARE(f.notices,
                 QStringList({QStringLiteral("snímek 1 se protáhne na 320 ms místo 100 ms (8 párů × 2 × 20 ms)")}));
        f.player.play(frames, 1);
        QVERIFY(f.finishes(20000));
        QCOMPARE(f.notices.size(), 2);
    }

    // Stopped between the address and its data, the data still goes, then nothing; the stop
    // is through once the data has gone.
    void stopLetsTheWriteUnderWayComplete()
    {
        Fixture f(50);
        QSignalSpy finished(&f.player, &AnimationPlayer::finished);
        std::vector<size_t> sentWhenThrough;
        connect(&f.player, &AnimationPlayer::stopThrough, this,
                [&] { sentWhenThrough.push_back(f.recorder.sent.size()); });
        f.player.play({frame({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}, 500)}, 0);
        QVERIFY(QTest::qWaitFor([&] { return f.recorder.sent.size() == 1; }, 5000));
        f.player.stop();
        QVERIFY(!f.player.playing());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), true);
        QVERIFY(sentWhenThrough.empty());
        QTest::qWait(300);
        QCOMPARE(f.recorder.sent, std::vector<qint16>({1, 0x11}));
        QCOMPARE(sentWhenThrough, std::vector<size_t>{2});
        QVERIFY(f.gate.settled());
    }

    // A play started again before the stop is through: that stop is never told as through,
    // whatever its write does, so nothing that waits for it acts in the new play.
    void aNewPlayTakesOverAStopUnderWay()
    {
        Fixture f(50);
        QSignalSpy through(&f.player, &AnimationPlayer::stopThrough);
        f.player.play({frame({0x11, 0x22}, 500)}, 0);
        QVERIFY(QTest::qWaitFor([&] { return f.recorder.sent.size() == 1; }, 5000));
        f.player.stop();
        f.player.play({frame({0x11, 0x22}, 500)}, 1);
        QVERIFY(f.finishes());
        QCOMPARE(through.size(), 0);
        QCOMPARE(f.recorder.sent.size(), size_t(16));
    }

    // Endless rounds go on until stopped, frame after frame; stopping while a frame waits
    // for its time sends nothing more.
    void endlessRoundsUntilStopped()
    {
        Fixture f;
        QSignalSpy finished(&f.player, &AnimationPlayer::finished);
        f.player.play({frame({0x01}, 150), frame({0x02}, 150)}, 0);
        QVERIFY(QTest::qWaitFor([&] { return f.started.size() >= 6; }, 10000));
        QCOMPARE(finished.size(), 0);
        QVERIFY(QTest::qWaitFor([&] { return f.gate.settled(); }, 5000)); // waiting out a frame
        QSignalSpy through(&f.player, &AnimationPlayer::stopThrough);
        f.player.stop();
        QCOMPARE(through.size(), 1); // no write was under way
        const size_t sent = f.recorder.sent.size();
        QTest::qWait(100);
        QCOMPARE(f.recorder.sent.size(), sent);
        for (size_t i = 0; i < f.started.size(); ++i)
            QCOMPARE(f.started[i], int(i % 2));
    }

    // The frames are planned ahead, yet another lane's write during a play takes its turn
    // after the write under way, and the play goes on from what the device then shows: a
    // column that write changed is sent again.
    void anotherLanesWriteMidPlayIsSentOverAgain()
    {
        Fixture f(20);
        WriteQueue tools(f.gate, f.link, f.shadow, f.pace, f.port, {HandlerCause::Kind::GridTool, {}});
        f.player.play({frame({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}, 100)}, 1);
        QVERIFY(QTest::qWaitFor([&] { return f.recorder.sent.size() >= 3; }, 5000)); // the second write under way
        QVERIFY(tools.send(QStringLiteral("tool"), {{1, 0x00}}));
        QVERIFY(f.finishes());
        QCOMPARE(f.recorder.sent, writes({{1, 0x11},
                                          {2, 0x22},
                                          {1, 0x00},
                                          {1, 0x11},
                                          {3, 0x33},
                                          {4, 0x44},
                                          {5, 0x55},
                                          {6, 0x66},
                                          {7, 0x77},
                                          {8, 0x88}}));
        QCOMPARE(f.started, std::vector<int>{0});
    }

    // The module's way changed during a play: the frames still to come go the new way.
    void aNewWayDuringAPlayHoldsForTheFramesToCome()
    {
        Fixture f(5);
        const Pattern corner{0x01, 0, 0, 0, 0, 0, 0, 0};
        f.player.play({frame(corner, 300), frame(corner, 10)}, 1);
        QVERIFY(QTest::qWaitFor([&] { return f.recorder.sent.size() == 16; }, 5000));
        f.orientation.setWay(ModuleWay::Mirror);
        QVERIFY(f.finishes());
        f.orientation.setWay(ModuleWay::Normal);
        QCOMPARE(f.recorder.sent.size(), size_t(20));
        QCOMPARE(std::vector<qint16>(f.recorder.sent.begin() + 16, f.recorder.sent.end()), writes({{1, 0}, {8, 0x01}}));
    }
};

QTEST_GUILESS_MAIN(AnimationPlayerTest)
#include "animationplayer_test.moc"
