#include "gate/pause.h"
#include "gate/wirewriter.h"
#include "ptypair.h"
#include "recordingcomlink.h"
#include "serial/qserialcomlink.h"
#include "wirerecorder.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>

using namespace ledterm;
using ledterm::test::PtyPair;
using ledterm::test::RecordingComLink;
using ledterm::test::WireRecorder;
using Event = WireWriter::Event;
using namespace std::chrono;

namespace {

// Frames of column writes, each write (register, byte).
WireWriter::Plan plan(double paceMs, std::vector<std::pair<double, std::vector<WireWriter::Bytes>>> frames)
{
    WireWriter::Plan p;
    p.paceMs = paceMs;
    qint64 serial = 0;
    for (auto &[ms, writes] : frames)
        p.frames.push_back({serial++, ms, std::move(writes), false});
    return p;
}

// What the writer told, in order, as a line: "B1 B17 W0 T0 …" (byte value, write through
// of frame, frame through; F begun, D drained, Y yielded with the frame and whether in it).
struct Heard {
    QStringList events;
    std::vector<steady_clock::time_point> byteTimes;
    WireWriter::Listener listener()
    {
        return [this](const WireWriter::Report &r) {
            switch (r.event) {
            case Event::Byte:
                events << QStringLiteral("B%1").arg(r.value);
                byteTimes.push_back(r.at);
                break;
            case Event::FrameBegun: events << QStringLiteral("F%1").arg(r.serial); break;
            case Event::WriteThrough: events << QStringLiteral("W%1").arg(r.serial); break;
            case Event::FrameThrough: events << QStringLiteral("T%1").arg(r.serial); break;
            case Event::Drained: events << QStringLiteral("D%1").arg(r.serial); break;
            case Event::Yielded: events << QStringLiteral("Y%1%2").arg(r.serial).arg(r.inFrame ? "+" : ""); break;
            }
        };
    }
    bool ended() const
    {
        return !events.isEmpty() && (events.last().startsWith(u'D') || events.last().startsWith(u'Y'));
    }
};

// In an event loop of its own: QTest::qWaitFor's 10 ms sleeps would make every byte late.
bool runUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

double msBetween(steady_clock::time_point a, steady_clock::time_point b)
{
    return duration<double, std::milli>(b - a).count();
}

} // namespace

class WireWriterTest : public QObject {
    Q_OBJECT
private slots:
    // Frames in order, each byte a pace after the one before, a frame's writes told through
    // one by one, and the next frame no sooner than the one before's time is over.
    void sendsAPlanInOrderAtItsTimes()
    {
        RecordingComLink link;
        WireWriter writer(link);
        QVERIFY(!writer.threaded());
        Heard heard;
        writer.start(plan(10, {{50, {{1, 0x11}, {2, 0x22}}}, {30, {}}, {10, {{3, 0x33}}}}), heard.listener());
        QVERIFY(runUntil([&] { return heard.ended(); }));
        QCOMPARE(heard.events.join(u' '), QStringLiteral("F0 B1 B17 W0 B2 B34 W0 T0 F1 T1 F2 B3 B51 W2 T2 D2"));
        QCOMPARE(link.sent, (std::vector<qint16>{1, 0x11, 2, 0x22, 3, 0x33}));
        for (size_t i = 1; i < heard.byteTimes.size(); ++i)
            QVERIFY2(msBetween(heard.byteTimes[i - 1], heard.byteTimes[i]) >= 10.0, qPrintable(QString::number(i)));
        // Frame 0 is due with its first byte; frame 2 when frames 0 and 1 have had their 80 ms.
        QVERIFY(msBetween(heard.byteTimes[0], heard.byteTimes[4]) >= 80.0);
        QVERIFY(!writer.active());
    }

    // Let go mid-write, the write completes and nothing after it goes; let go while it waits
    // for a frame's time, at once. Each tells where it stopped, to take it up from there.
    void lettingGoWaitsOnlyForTheWriteUnderWay_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<QString>("told");
        QTest::newRow("between the address and its data") << "B1" << false << "F0 B1 B17 W0 Y0+";
        QTest::newRow("while the next frame waits for its time") << "T0" << true << "F0 B1 B17 W0 B2 B34 W0 T0 Y1";
    }
    void lettingGoWaitsOnlyForTheWriteUnderWay()
    {
        QFETCH(QString, after);
        QFETCH(bool, atOnce);
        QFETCH(QString, told);
        RecordingComLink link;
        WireWriter writer(link);
        Heard heard;
        // Paces wide enough that a loaded machine still lets go between the address and its data.
        writer.start(plan(200, {{1500, {{1, 0x11}, {2, 0x22}}}, {10, {{3, 0x33}}}}), heard.listener());
        QVERIFY(runUntil([&] { return heard.events.contains(after); }));
        QCOMPARE(writer.yieldPlan(), atOnce);
        QVERIFY(runUntil([&] { return heard.ended(); }));
        QTest::qWait(100);
        QCOMPARE(heard.events.join(u' '), told);
        QVERIFY(!writer.active());
    }

    // On a real port the writer's own thread sends: the bytes keep their times while the
    // owner's thread does nothing else at all, and are told to it afterwards, in order.
    void aBusyOwnerDelaysNoByte()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        WireRecorder wire(pty.masterFd());
        QSerialComLink serial{pauseHandler};
        QVERIFY(serial.OPENCOM(pty.settingsText(QStringLiteral("115200,N,8,1")).toLocal8Bit()).ok());
        WireWriter writer(serial);
        Heard heard;
        std::vector<WireWriter::Bytes> writes;
        for (quint8 c = 1; c <= 8; ++c)
            writes.push_back({c, quint8(0x10 * c)});
        writer.start(plan(10, {{0, writes}}), heard.listener());
        QVERIFY(writer.threaded());
        std::this_thread::sleep_for(milliseconds(1000)); // the owner's thread blocked
        const auto busyUntil = steady_clock::now();
        // Nothing was told while the owner's thread was busy; now all of it, in order.
        QVERIFY(heard.events.isEmpty());
        QVERIFY(runUntil([&] { return heard.ended(); }));
        // 16 bytes at 10 ms take 150 ms: all of them went while the owner was busy, a pace apart.
        QCOMPARE(heard.byteTimes.size(), size_t(16));
        for (size_t i = 0; i < heard.byteTimes.size(); ++i) {
            QVERIFY2(heard.byteTimes[i] < busyUntil, qPrintable(QString::number(i)));
            if (i > 0)
                QVERIFY2(msBetween(heard.byteTimes[i - 1], heard.byteTimes[i]) >= 10.0, qPrintable(QString::number(i)));
        }
        QVERIFY(wire.waitFor(16, 5000));
        QCOMPARE(heard.events.filter(QStringLiteral("B")).join(u' '),
                 QStringLiteral("B1 B16 B2 B32 B3 B48 B4 B64 B5 B80 B6 B96 B7 B112 B8 B128"));
        QCOMPARE(heard.events.last(), QStringLiteral("D0"));
        QCOMPARE(wire.bytes(), QByteArray::fromHex("0110022003300440055006600770"
                                                   "0880"));
    }
};

QTEST_GUILESS_MAIN(WireWriterTest)
#include "wirewriter_test.moc"
