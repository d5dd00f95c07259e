#include "device/commandsequences.h"
#include "gate/pause.h"
#include "serial/qserialcomlink.h"
#include "show/devicesession.h"
#include "ptypair.h"
#include "wirerecorder.h"

#include <QCoreApplication>
#include <QSet>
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
        expected += QByteArray::fromHex("0100020003000400050006000700"
                                        "0801");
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
        QCOMPARE(refused.at(0).at(0).toString(),
                 QStringLiteral("Odeslat obrazec do displeje: port není otevřen, nic neodešlo."));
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
            lineProgress |= p.at(0).value<Lane>() == Lane::SendLine && p.at(1).toLongLong() == 6
                            && p.at(2).toLongLong() == 6;
        QVERIFY(lineProgress);
    }

    // Each write of the tools' lane is told with the id of the command it belongs to, also
    // when two commands have the same caption, and a command sent behind a stop keeps its own.
    void eachCommandsWritesAreToldByItsId()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        WireRecorder wire(pty.masterFd());
        QSerialComLink serial{pauseHandler};
        DeviceSession session(serial, Remember::No);
        session.pace().setMs(5);
        QVERIFY(session.port().open(pty.settingsText(QStringLiteral("115200,N,8,1"))).ok());
        QSignalSpy queued(&session, &DeviceSession::commandQueued);
        QSignalSpy starting(&session, &DeviceSession::commandWriteStarting);
        QSignalSpy sent(&session, &DeviceSession::commandSent);

        QVERIFY(session.sendPattern(Pattern{1, 2, 3, 4, 5, 6, 7, 8}));
        QVERIFY(session.sendPattern(Pattern{9, 10, 11, 12, 13, 14, 15, 16}));
        QVERIFY(QTest::qWaitFor([&] { return sent.size() == 2; }, 10000));
        QCOMPARE(queued.size(), 2);
        const int first = queued.at(0).at(0).toInt();
        const int second = queued.at(1).at(0).toInt();
        QVERIFY(first != second);
        QCOMPARE(starting.size(), 16);
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(starting.at(i).at(0).toInt(), i < 8 ? first : second);
            QCOMPARE(starting.at(i).at(1).value<Write>(), (Write{quint8(1 + i % 8), quint8(1 + i)}));
        }
        QCOMPARE(sent.at(0).at(0).toInt(), first);
        QCOMPARE(sent.at(1).at(0).toInt(), second);
    }

    // A stop lets the write under way complete and drops what waited; what is sent while
    // it waits goes after it, unless a drop takes that too (the grid's Esc pressed again).
    void aDropTakesAlsoWhatWaitsBehindAStop_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("stopped again") << false << QByteArray("01 01 01 11 02 12 03 13 04 14 05 15 06 16 07 17 08 18");
        QTest::newRow("dropped") << true << QByteArray("01 01");
    }

    void aDropTakesAlsoWhatWaitsBehindAStop()
    {
        QFETCH(bool, drop);
        QFETCH(QByteArray, wire);
        PtyPair pty;
        QVERIFY(pty.isValid());
        WireRecorder recorder(pty.masterFd());
        QSerialComLink serial{pauseHandler};
        DeviceSession session(serial, Remember::No);
        // Long enough for the stop to wait for the first write's data byte.
        session.pace().setMs(150);
        QVERIFY(session.port().open(pty.settingsText(QStringLiteral("115200,N,8,1"))).ok());
        QSignalSpy queued(&session, &DeviceSession::commandQueued);
        QSignalSpy starting(&session, &DeviceSession::commandWriteStarting);
        QSignalSpy sent(&session, &DeviceSession::commandSent);
        QSignalSpy finished(&session, &DeviceSession::laneFinished);

        QVERIFY(session.sendPattern(Pattern{1, 2, 3, 4, 5, 6, 7, 8}));
        QVERIFY(QTest::qWaitFor([&] { return starting.size() == 1; }, 5000));
        session.stop(Lane::Tools);
        QVERIFY(session.tools().stopping());
        QVERIFY(session.sendPattern(Pattern{0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}));
        if (drop)
            session.drop(Lane::Tools);
        else
            session.stop(Lane::Tools);
        session.pace().setMs(5);
        // The lane's first run ends stopped; what went after it is a run of its own.
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == (drop ? 1 : 2); }, 10000));
        QTest::qWait(100);
        QCOMPARE(recorder.bytes().toHex(' '), wire);
        QCOMPARE(finished.at(0).at(0).value<Lane>(), Lane::Tools);
        QCOMPARE(finished.at(0).at(1).toBool(), true);
        QList<int> ids;
        for (const auto &told : starting)
            ids << told.at(0).toInt();
        const int first = queued.at(0).at(0).toInt();
        const int second = queued.at(1).at(0).toInt();
        QList<int> expected{first};
        if (!drop)
            expected << QList<int>(8, second);
        QCOMPARE(ids, expected);
        QCOMPARE(sent.size(), drop ? 0 : 1);
        if (!drop) {
            QCOMPARE(sent.at(0).at(0).toInt(), second);
            QCOMPARE(finished.at(1).at(1).toBool(), false);
        }
    }

    // Each lane's run told by the session with the lane's name: refusals, starts, writes,
    // ends, and a hand-typed address that holds the lanes that keep the user's pairs.
    void eachLaneTellsItsOwnRun()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        WireRecorder wire(pty.masterFd());
        QSerialComLink serial{pauseHandler};
        DeviceSession session(serial, Remember::No);
        session.pace().setMs(5);
        QSignalSpy refused(&session, &DeviceSession::laneRefused);
        QSignalSpy started(&session, &DeviceSession::laneStarted);
        QSignalSpy writes(&session, &DeviceSession::laneWriteStarting);
        QSignalSpy finished(&session, &DeviceSession::laneFinished);
        QSignalSpy held(&session, &DeviceSession::laneHeld);

        QVERIFY(!session.sendPattern(Pattern{}));
        QVERIFY(!session.sendLine(QByteArray::fromHex("0c01")));
        QCOMPARE(refused.size(), 2);
        QCOMPARE(refused.at(0).at(0).value<Lane>(), Lane::Tools);
        QCOMPARE(refused.at(0).at(1).toString(),
                 QStringLiteral("Odeslat obrazec do displeje: port není otevřen, nic neodešlo."));
        QCOMPARE(refused.at(1).at(0).value<Lane>(), Lane::SendLine);
        QCOMPARE(refused.at(1).at(1).toString(), QStringLiteral("Port není otevřen, nic neodešlo."));

        QVERIFY(session.port().open(pty.settingsText(QStringLiteral("115200,N,8,1"))).ok());
        QVERIFY(session.sendLine(QByteArray::fromHex("0c01")));
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 1; }, 5000));
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.at(0).at(0).value<Lane>(), Lane::SendLine);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).at(0).value<Lane>(), Lane::SendLine);
        QCOMPARE(writes.at(0).at(1).value<Write>(), (Write{0x0c, 0x01}));
        QCOMPARE(finished.at(0).at(0).value<Lane>(), Lane::SendLine);
        QCOMPARE(finished.at(0).at(1).toBool(), false);

        session.play({{Pattern{1}, 10}}, 1);
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 2; }, 5000));
        QCOMPARE(finished.at(1).at(0).value<Lane>(), Lane::Player);
        QCOMPARE(finished.at(1).at(1).toBool(), false);

        // An address typed into the value entry box waits for its data: the tools, the send
        // line and live sending wait with it, each told so, and go on once it has come.
        session.gate().submit({HandlerCause::Kind::ValueEntry, QStringLiteral("ZADÁNÍ HODNOTY")},
                              [&session] { session.link().SENDBYTE(3); });
        QVERIFY(QTest::qWaitFor([&] { return session.gate().settled(); }, 5000));
        Pattern wanted{};
        session.setLiveSource([&wanted] { return wanted; });
        session.setLiveSending(true);
        wanted[4] = 0x55;
        session.live().patternChanged();
        QVERIFY(session.sendPattern(Pattern{}));
        QVERIFY(session.sendLine(QByteArray::fromHex("0a05")));
        const auto heldLanes = [&held](bool address) {
            QSet<Lane> lanes;
            for (const auto &told : held) {
                if (told.at(1).value<std::optional<quint8>>().has_value() == address)
                    lanes << told.at(0).value<Lane>();
            }
            return lanes;
        };
        const QSet<Lane> all{Lane::Tools, Lane::SendLine, Lane::Live};
        QVERIFY(QTest::qWaitFor([&] { return heldLanes(true) == all; }, 5000));
        for (const auto &told : held)
            QCOMPARE(told.at(1).value<std::optional<quint8>>(), std::optional<quint8>(3));
        session.gate().submit({HandlerCause::Kind::ValueEntry, QStringLiteral("ZADÁNÍ HODNOTY")},
                              [&session] { session.link().SENDBYTE(0); });
        QVERIFY(QTest::qWaitFor([&] { return heldLanes(false) == all; }, 5000));
    }
};

QTEST_GUILESS_MAIN(DeviceSessionTest)
#include "devicesession_test.moc"
