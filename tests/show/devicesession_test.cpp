#include "device/commandsequences.h"
#include "gate/pause.h"
#include "serial/qserialcomlink.h"
#include "show/devicesession.h"
#include "ptypair.h"
#include "wirerecorder.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace ledterm;
using ledterm::test::PtyPair;
using ledterm::test::WireRecorder;

namespace {

QByteArray bytesOf(std::span<const SentByte> sequence)
{
    QByteArray out;
    for (const SentByte &b : sequence)
        out.append(char(quint8(b.value)));
    return out;
}

} // namespace

// The whole sending stack without a window, as a program without one builds it: a core
// application, the serial library on a pseudo-terminal, and the bytes read at its far end.
// This test links no widget library at all.
class DeviceSessionTest : public QObject {
    Q_OBJECT
private slots:
    void preparesSendsAndPlaysWithoutAWindow()
    {
        QVERIFY(!QCoreApplication::instance()->inherits("QGuiApplication"));
        PtyPair pty;
        QVERIFY(pty.isValid());
        WireRecorder wire(pty.masterFd()); // reads while the event loop paces the writes
        const auto arrived = [&wire](qsizetype n) {
            // The comparison of what came says what went wrong, not the wait.
            (void)QTest::qWaitFor([&] { return wire.bytes().size() >= n; }, 10000);
            return wire.bytes().toHex(' ');
        };
        QSerialComLink serial{pauseHandler};
        DeviceSession matrix(serial, Remember::No);
        matrix.pace().setMs(5);
        matrix.orientation().setWay(ModuleWay::Mirror);
        QSignalSpy ended(&matrix.port(), &PortState::ended);
        QSignalSpy queueDone(&matrix.tools(), &WriteQueue::finished);

        QVERIFY(matrix.port().open(pty.settingsText(QStringLiteral("115200,N,8,1"))).ok());
        QVERIFY(matrix.port().isOpen());
        QVERIFY(matrix.prepareDisplay());
        const Pattern corner{0x01, 0, 0, 0, 0, 0, 0, 0};
        QVERIFY(matrix.sendPattern(corner));
        // Mirrored: grid column 1 is digit 8.
        QByteArray expected = bytesOf(prepareDisplaySequence);
        expected += QByteArray::fromHex("0100020003000400050006000700" "0801");
        QCOMPARE(arrived(expected.size()), expected.toHex(' '));
        QVERIFY(QTest::qWaitFor([&] { return queueDone.size() == 1; }, 10000));
        QCOMPARE(queueDone.at(0).at(0).toBool(), false);

        // Only the columns that change go; the play ends by itself after its round.
        QSignalSpy played(&matrix.player(), &AnimationPlayer::finished);
        matrix.player().play({{corner, 10}, {{0x01, 0x02, 0, 0, 0, 0, 0, 0}, 10}}, 1);
        expected += QByteArray::fromHex("0702");
        QCOMPARE(arrived(expected.size()), expected.toHex(' '));
        QVERIFY(QTest::qWaitFor([&] { return played.size() == 1; }, 10000));
        QCOMPARE(played.at(0).at(0).toBool(), false);

        matrix.port().close();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).value<PortEnd>(), PortEnd::Closed);
        QSignalSpy refused(&matrix.tools(), &WriteQueue::refused);
        QVERIFY(!matrix.sendPattern(corner));
        QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("Odeslat obrazec do displeje: port není otevřen, nic neodešlo."));
        // A device that came back is restored by two commands; a closed port refuses the
        // first and the second is not asked.
        QVERIFY(!matrix.restoreDisplay(corner));
        QCOMPARE(refused.size(), 2);
        QCOMPARE(refused.at(1).at(0).toString(), QStringLiteral("Připravit displej: port není otevřen, nic neodešlo."));
        QTest::qWait(50);
        QCOMPARE(wire.bytes().toHex(' '), expected.toHex(' '));
    }

    // The lanes take turns write by write: a line sent while the tools' writes go is not
    // held back until they are all through, and the tools' stop leaves the line going.
    void theSendLineHasALaneOfItsOwn()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        WireRecorder wire(pty.masterFd());
        QSerialComLink serial{pauseHandler};
        DeviceSession session(serial, Remember::No);
        session.pace().setMs(5);
        QVERIFY(session.port().open(pty.settingsText(QStringLiteral("115200,N,8,1"))).ok());
        QSignalSpy toolsDone(&session.tools(), &WriteQueue::finished);
        QSignalSpy lineDone(&session.sendLineLane(), &WriteQueue::finished);
        QSignalSpy progress(&session, &DeviceSession::laneProgress);
        QSignalSpy queued(&session, &DeviceSession::commandQueued);
        QSignalSpy sent(&session, &DeviceSession::commandSent);

        QVERIFY(session.sendPattern(Pattern{1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(queued.size(), 1);
        QCOMPARE(queued.at(0).at(1).value<Command>().caption, QStringLiteral("Odeslat obrazec do displeje"));
        QVERIFY(session.sendLine(QByteArray::fromHex("0a050b07")));
        // Tools, line, tools, line: the second column's write comes after the line's first.
        QVERIFY(QTest::qWaitFor([&] { return wire.bytes().size() >= 8; }, 10000));
        QCOMPARE(wire.bytes().left(8).toHex(' '), QByteArray("01 01 0a 05 02 02 0b 07"));
        session.stop(Lane::Tools);
        QVERIFY(session.sendLine(QByteArray::fromHex("0c01")));
        // The second line joins the run of the first, which ends once both have gone.
        QVERIFY(QTest::qWaitFor([&] { return lineDone.size() == 1 && toolsDone.size() == 1; }, 10000));
        QCOMPARE(toolsDone.at(0).at(0).toBool(), true);
        QCOMPARE(lineDone.at(0).at(0).toBool(), false);
        QVERIFY(wire.bytes().endsWith(QByteArray::fromHex("0c01")));
        // A stopped command is never told as sent; each lane told its own progress.
        QCOMPARE(sent.size(), 0);
        bool lineProgress = false;
        for (const auto &p : progress)
            lineProgress |= p.at(0).value<Lane>() == Lane::SendLine && p.at(1).toLongLong() == 6 && p.at(2).toLongLong() == 6;
        QVERIFY(lineProgress);
    }
};

QTEST_GUILESS_MAIN(DeviceSessionTest)
#include "devicesession_test.moc"
