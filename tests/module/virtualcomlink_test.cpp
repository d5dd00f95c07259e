#include "gate/pause.h"
#include "module/chosencomlink.h"
#include "module/virtualcomlink.h"
#include "recordingcomlink.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

#include <chrono>
#include <thread>

using namespace ledterm;
using namespace std::chrono;

namespace {

// Everything that came back until nothing more comes, with when each byte came.
struct Heard {
    QByteArray bytes;
    std::vector<steady_clock::time_point> at;
};

Heard hear(ComLink &link, int quietMs = 150, int withinMs = 5000)
{
    Heard heard;
    const auto until = steady_clock::now() + milliseconds(withinMs);
    auto lastAt = steady_clock::now();
    while (steady_clock::now() < until && steady_clock::now() - lastAt < milliseconds(quietMs)) {
        QTest::qWait(5);
        static char buffer[1 << 16];
        const qsizetype n = link.readAvailable(buffer, sizeof buffer);
        if (n == 0)
            continue;
        ReceivedRuns runs;
        link.takeArrivals(n, runs);
        for (const ReceivedRun &run : runs)
            heard.at.insert(heard.at.end(), size_t(run.bytes), run.at);
        heard.bytes.append(buffer, n);
        lastAt = steady_clock::now();
    }
    return heard;
}

double msBetween(steady_clock::time_point a, steady_clock::time_point b)
{
    return duration<double, std::milli>(b - a).count();
}

} // namespace

// The virtual module's link keeps a real line's time: a byte reaches the module a frame
// after the line is free, the module answers when the data byte has come, and the answer's
// bytes come back a frame apart, however late the reader reads.
class VirtualComLinkTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnlyItsOwnName_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("failure");
        QTest::newRow("its name") << "VIRTUAL:2400,N,8,1" << int(OpenFailure::None);
        QTest::newRow("any case, blanks around") << " virtual : 9600,e,7,2 " << int(OpenFailure::None);
        QTest::newRow("a serial port's name") << "COM1:2400,N,8,1" << int(OpenFailure::NotFound);
        QTest::newRow("malformed") << "VIRTUAL:fast" << int(OpenFailure::Malformed);
    }
    void opensOnlyItsOwnName()
    {
        QFETCH(QString, settings);
        QFETCH(int, failure);
        VirtualComLink link(pauseHandler);
        QCOMPARE(int(link.OPENCOM(settings.toLocal8Bit()).failure), failure);
        QCOMPARE(link.isOpen(), failure == int(OpenFailure::None));
        QCOMPARE(namesVirtualModule(settings.toLocal8Bit()), failure == int(OpenFailure::None));
    }

    // At 2400 Bd, 8N1, a frame is 4.17 ms; at 1200 Bd, 7E2, eleven bits take 9.17 ms.
    void theLineKeepsTheFrameTime_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<double>("frameMs");
        QTest::newRow("2400 8N1") << "VIRTUAL:2400,N,8,1" << 10000.0 / 2400;
        QTest::newRow("1200 7E2") << "VIRTUAL:1200,E,7,2" << 11000.0 / 1200;
    }
    void theLineKeepsTheFrameTime()
    {
        QFETCH(QString, settings);
        QFETCH(double, frameMs);
        VirtualComLink link(pauseHandler);
        QVERIFY(link.OPENCOM(settings.toLocal8Bit()).ok());
        QSignalSpy changed(&link, &VirtualComLink::moduleChanged);
        QSignalSpy waiting(&link, &ComLink::bytesWaiting);
        // Two writes sent back to back, as fast as the program can: the line spaces them.
        const auto sentAt = steady_clock::now();
        for (qint16 b : {0x0C, 1, 0x01, 24})
            link.SENDBYTE(b);
        // Nothing can have reached the module before the first frame has passed.
        QVERIFY(!link.module().holdsAddress() || msBetween(sentAt, steady_clock::now()) >= frameMs);
        QTRY_VERIFY(!waiting.isEmpty()); // told while nobody reads
        const Heard heard = hear(link);
        QCOMPARE(heard.bytes, QByteArray("SHUTDOWN=1\r\nD1=24\r\n"));
        QCOMPARE(link.module().driver().digit(1), 24);
        QCOMPARE(link.module().driver().inShutdown(), false);
        QVERIFY(!changed.isEmpty());
        // The first answer starts once the second byte is in, two frames after the send;
        // every byte after it a frame later than the one before, the second answer behind
        // the first without a gap of its own (the line back is slower than the writes).
        QVERIFY2(msBetween(sentAt, heard.at[0]) >= 2 * frameMs - 0.01,
                 qPrintable(QString::number(msBetween(sentAt, heard.at[0]))));
        for (size_t i = 1; i < heard.at.size(); ++i)
            QVERIFY2(std::abs(msBetween(heard.at[i - 1], heard.at[i]) - frameMs) < 0.01,
                     qPrintable(QStringLiteral("byte %1: %2 ms").arg(i).arg(msBetween(heard.at[i - 1], heard.at[i]))));
    }

    // A reader that stalls gets the bytes with the times they came, not when it read.
    void aLateReaderSeesWhenTheBytesCame()
    {
        VirtualComLink link(pauseHandler);
        QVERIFY(link.OPENCOM("VIRTUAL:2400,N,8,1").ok());
        const auto sentAt = steady_clock::now();
        link.SENDBYTE(0x0B);
        link.SENDBYTE(7);
        std::this_thread::sleep_for(milliseconds(200)); // no event loop meanwhile
        char buffer[32];
        const qsizetype n = link.readAvailable(buffer, sizeof buffer);
        QCOMPARE(QByteArray(buffer, n), QByteArray("SCANLIMIT=7\r\n"));
        ReceivedRuns runs;
        link.takeArrivals(n, runs);
        QCOMPARE(runs.size(), size_t(n));
        const double frame = 10000.0 / 2400;
        QVERIFY(std::abs(msBetween(sentAt, runs.front().at) - 2 * frame) < 1.0);
        QVERIFY(std::abs(msBetween(runs.front().at, runs.back().at) - double(n - 1) * frame) < 0.01);
        QVERIFY(msBetween(runs.back().at, steady_clock::now()) > 100);
    }

    // What comes back to a closed port is lost; the module keeps what it was sent, and an
    // address sent before the close still pairs with the data sent after the next open.
    void theModuleOutlivesTheOpenPort()
    {
        VirtualComLink link(pauseHandler);
        QVERIFY(link.OPENCOM("VIRTUAL:2400,N,8,1").ok());
        link.SENDBYTE(0x03);
        link.SENDBYTE(0xAA);
        link.SENDBYTE(0x04);
        link.CLOSECOM();
        link.SENDBYTE(0x55); // closed: goes nowhere
        QTest::qWait(100);
        QCOMPARE(link.readAvailable(nullptr, 0), 0);
        QCOMPARE(link.READBYTE(), qint16(-1));
        QCOMPARE(link.module().driver().digit(3), 0xAA);
        QVERIFY(link.module().holdsAddress());
        QVERIFY(link.OPENCOM("VIRTUAL:2400,N,8,1").ok());
        QCOMPARE(link.READBYTE(), qint16(-1)); // D3's answer went to the closed port
        link.SENDBYTE(0x33);
        QCOMPARE(hear(link).bytes, QByteArray("D4=51\r\n"));
    }

    // Writes that come faster than the line back carries their answers: the answers wait no
    // more than the emulator lets them, the oldest whole lines go, the newest comes.
    void unreadRepliesAreBounded()
    {
        VirtualComLink link(pauseHandler);
        QVERIFY(link.OPENCOM("VIRTUAL:921600,N,8,1").ok());
        // 200 000 writes answer with 1.4 MB, more than both bounds, faster than the line
        // back carries them.
        constexpr long writes = 200000;
        for (long i = 0; i < writes; ++i) {
            link.SENDBYTE(0x01);
            link.SENDBYTE(qint16(i % 10));
        }
        QTRY_VERIFY_WITH_TIMEOUT(link.module().writes() == writes, 20000);
        const Heard heard = hear(link, 300, 20000);
        const auto bounds = qsizetype(VirtualComLink::receiveBoundBytes + VirtualComLink::replyBoundBytes);
        QVERIFY2(heard.bytes.size() < writes * 7 && heard.bytes.size() <= bounds + 7,
                 qPrintable(QString::number(heard.bytes.size())));
        QVERIFY2(heard.bytes.endsWith("D1=9\r\n"), heard.bytes.right(40).constData());
        for (const QByteArray &line : heard.bytes.split('\n')) // whole lines only
            QVERIFY2(line.isEmpty() || (line.startsWith("D1=") && line.size() == 5 && line.endsWith('\r')),
                     line.constData());
    }

    // On a thread of its own, as the link may live: its timer and its tells run there, and what
    // it tells reaches a listener on this thread queued, with the module as it stood.
    void worksOnAThreadOfItsOwn()
    {
        QThread thread;
        auto *link = new VirtualComLink(pauseHandler);
        link->moveToThread(&thread);
        connect(&thread, &QThread::finished, link, &QObject::deleteLater);
        thread.start();
        QList<ledemu::PicaxeSide> heard;
        QList<bool> onThisThread;
        QObject listener;
        connect(link, &VirtualComLink::moduleChanged, &listener, [&](const ledemu::PicaxeSide &module) {
            heard << module;
            onThisThread << (QThread::currentThread() == listener.thread());
        });
        QByteArray back;
        connect(link, &ComLink::bytesWaiting, link, [link, &back] {
            char buffer[64];
            const qsizetype n = link->readAvailable(buffer, sizeof buffer);
            QMetaObject::invokeMethod(QCoreApplication::instance(),
                                      [&back, got = QByteArray(buffer, n)] { back += got; });
        });
        QMetaObject::invokeMethod(
            link,
            [link] {
                link->OPENCOM("VIRTUAL:2400,N,8,1");
                for (qint16 b : {0x02, 0x81})
                    link->SENDBYTE(b);
            },
            Qt::BlockingQueuedConnection);
        QTRY_COMPARE(back, QByteArray("D2=129\r\n"));
        QVERIFY(!heard.isEmpty());
        QCOMPARE(heard.last().driver().digit(2), 0x81);
        QVERIFY(!heard.last().holdsAddress());
        QVERIFY(!onThisThread.contains(false));
        thread.quit();
        QVERIFY(thread.wait(5000));
    }

    // The program's one link: the module's name opens the module, any other text the
    // system's port; an open on the other side closes the one before, and only the chosen
    // link's signals reach the window.
    void theChosenLinkOpensOneOfTwo()
    {
        test::RecordingComLink system;
        VirtualComLink module(pauseHandler);
        ChosenComLink link(system, module);
        QSignalSpy lost(&link, &ComLink::linkLost);
        QSignalSpy waiting(&link, &ComLink::bytesWaiting);

        QVERIFY(link.OPENCOM("/dev/ttyUSB0:2400,N,8,1").ok());
        link.SENDBYTE(0x0C);
        QCOMPARE(system.sent, std::vector<qint16>{0x0C});
        QVERIFY(!module.isOpen());

        QVERIFY(link.OPENCOM("Virtual:2400,N,8,1").ok());
        QCOMPARE(system.calls.last(), QStringLiteral("CLOSECOM"));
        QVERIFY(module.isOpen());
        link.SENDBYTE(0x0C);
        link.SENDBYTE(0x01);
        QCOMPARE(system.sent.size(), size_t(1));
        emit system.linkLost(); // the other link's: not the window's business now
        system.receive("x");
        QTRY_VERIFY(!waiting.isEmpty());
        QCOMPARE(lost.size(), 0);
        QCOMPARE(hear(link).bytes, QByteArray("SHUTDOWN=1\r\n"));

        QVERIFY(link.OPENCOM("/dev/ttyUSB0:2400,N,8,1").ok());
        QVERIFY(!module.isOpen());
        emit system.linkLost();
        QCOMPARE(lost.size(), 1);
    }
};

QTEST_GUILESS_MAIN(VirtualComLinkTest)
#include "virtualcomlink_test.moc"
