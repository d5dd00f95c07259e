#include "device/commandsequences.h"
#include "device/deviceshadow.h"
#include "gate/handlergate.h"
#include "gate/pace.h"
#include "gate/pacedlink.h"
#include "gate/portstate.h"
#include "gate/writequeue.h"
#include "recordingcomlink.h"

#include <QSignalSpy>
#include <QTest>

using namespace ledterm;
using ledterm::test::RecordingComLink;

Q_DECLARE_METATYPE(ledterm::PortEnd)

namespace {

// A queue over a recording link with its port open at a short pace, and the name each
// byte went under in the session log (the gate's cause while it went).
struct Fixture {
    Fixture()
        : link(recorder)
        , port(link, gate)
        , queue(gate, link, shadow, pace, port, {HandlerCause::Kind::GridTool, QStringLiteral("Nástroj")})
    {
        pace.setMs(10);
        QObject::connect(&link, &PacedLink::byteSent, [this](quint8 b) {
            shadow.feed(b);
            names << gate.cause().label;
        });
        port.open(QStringLiteral("/dev/recorded:9600,N,8,1"));
    }
    bool settles()
    {
        return QTest::qWaitFor([this] { return gate.settled() && !queue.run().busy(); }, 10000);
    }
    // Until the first byte of the queue's run has gone.
    bool started()
    {
        return QTest::qWaitFor([this] { return !recorder.sent.empty(); }, 10000);
    }

    RecordingComLink recorder;
    PacedLink link;
    HandlerGate gate;
    DeviceShadow shadow;
    Pace pace;
    PortState port;
    WriteQueue queue;
    QStringList names;
};

std::vector<qint16> bytes(std::initializer_list<int> values)
{
    return std::vector<qint16>(values.begin(), values.end());
}

} // namespace

class WriteQueueTest : public QObject {
    Q_OBJECT
private slots:
    void bytesPairUpAddressFirst_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << QByteArray() << QString();
        QTest::newRow("an address alone") << QByteArray("\x0b", 1) << QStringLiteral("11");
        QTest::newRow("one pair") << QByteArray("\x0b\x07", 2) << QStringLiteral("11=7");
        QTest::newRow("an odd last byte") << QByteArray("\x01\x02\x03", 3) << QStringLiteral("1=2 3");
        QTest::newRow("bytes above 127") << QByteArray("\x08\xff", 2) << QStringLiteral("8=255");
    }
    void bytesPairUpAddressFirst()
    {
        QFETCH(QByteArray, in);
        QFETCH(QString, expected);
        QStringList out;
        for (const Write &w : pairsOf(std::span(reinterpret_cast<const quint8 *>(in.constData()), size_t(in.size()))))
            out << (w.data ? QStringLiteral("%1=%2").arg(w.address).arg(*w.data) : QString::number(w.address));
        QCOMPARE(out.join(u' '), expected);
    }

    // The designed sequences and the column writes make the same writes as their bytes.
    void sequencesAndColumnsAsWrites()
    {
        const std::vector<Write> prepare = pairsOf(prepareDisplaySequence);
        QCOMPARE(prepare.size(), std::size(prepareDisplaySequence) / 2);
        QCOMPARE(prepare.front(), (Write{max7219::displayTestRegister, quint8(0)}));
        QCOMPARE(prepare.back(), (Write{max7219::shutdownRegister, quint8(1)}));
        const std::array<quint8, 8> sent{10, 20, 30, 40, 50, 60, 70, 80};
        QCOMPARE(columnWrite(0, sent), (Write{1, quint8(10)}));
        QCOMPARE(columnWrite(7, sent), (Write{8, quint8(80)}));
        const std::vector<SentByte> all = columnWrites(sent);
        QCOMPARE(pairsOf(all).at(3), columnWrite(3, sent));
    }

    // A closed port takes nothing, says so in one wording, and sends nothing later either.
    void aClosedPortRefusesInOneWording_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a tool") << QStringLiteral("Jas 3") << QStringLiteral("Jas 3: port není otevřen, nic neodešlo.");
        QTest::newRow("the send line") << QString() << QStringLiteral("Port není otevřen, nic neodešlo.");
    }
    void aClosedPortRefusesInOneWording()
    {
        QFETCH(QString, cause);
        QFETCH(QString, expected);
        Fixture f;
        f.port.close();
        QSignalSpy refused(&f.queue, &WriteQueue::refused);
        QVERIFY(!f.queue.send(cause, {{12, quint8(1)}}));
        QVERIFY(!f.queue.follow(cause, [] { return std::optional<Write>(Write{1, quint8(1)}); }));
        QCOMPARE(refused.size(), 2);
        QCOMPARE(refused.at(0).at(0).toString(), expected);
        QCOMPARE(refused.at(1).at(0).toString(), expected);
        QTest::qWait(50);
        QCOMPARE(f.recorder.sent, std::vector<qint16>{});
    }

    // Writes queued behind others go in order, each named by its own cause, and each
    // caller hears once its own last write is through.
    void writesGoInOrderUnderTheirOwnNames()
    {
        Fixture f;
        QStringList done;
        QVERIFY(f.queue.send(QStringLiteral("Připravit displej"), {{9, quint8(0)}, {11, quint8(7)}},
                             [&] { done << QStringLiteral("prepare after %1").arg(f.recorder.sent.size()); }));
        QVERIFY(f.queue.send(QString(), {{12, quint8(1)}},
                             [&] { done << QStringLiteral("own after %1").arg(f.recorder.sent.size()); }));
        QVERIFY(f.settles());
        QCOMPARE(f.recorder.sent, bytes({9, 0, 11, 7, 12, 1}));
        QCOMPARE(f.names, (QStringList{"Připravit displej", "Připravit displej", "Připravit displej",
                                       "Připravit displej", "Nástroj", "Nástroj"}));
        QCOMPARE(done, (QStringList{"prepare after 4", "own after 6"}));
    }

    // Progress counts the bytes of everything queued since the run started.
    void progressCountsTowardEverythingQueued()
    {
        Fixture f;
        std::vector<std::pair<qsizetype, qsizetype>> seen;
        QObject::connect(&f.queue, &WriteQueue::progress,
                         [&](qsizetype sent, qsizetype total) { seen.emplace_back(sent, total); });
        QVERIFY(f.queue.send({}, {{1, quint8(1)}, {2, quint8(2)}}));
        QVERIFY(f.queue.send({}, {{3, std::nullopt}}));
        QVERIFY(f.settles());
        QCOMPARE(seen.front(), (std::pair<qsizetype, qsizetype>(0, 4)));
        QCOMPARE(seen.back(), (std::pair<qsizetype, qsizetype>(5, 5)));
        QCOMPARE(f.queue.totalBytes(), 5);
    }

    // However the port's session ends, the write under way completes and nothing after it
    // goes: it was meant for that port. What is sent to a port opened again goes.
    void theEndOfThePortsSessionDropsWhatWaits_data()
    {
        QTest::addColumn<PortEnd>("end");
        QTest::newRow("closed") << PortEnd::Closed;
        QTest::newRow("lost") << PortEnd::Lost;
        QTest::newRow("opened again") << PortEnd::Reopened;
    }
    void theEndOfThePortsSessionDropsWhatWaits()
    {
        QFETCH(PortEnd, end);
        Fixture f;
        QSignalSpy ended(&f.port, &PortState::ended);
        QSignalSpy finished(&f.queue, &WriteQueue::finished);
        bool dropped = false;
        QVERIFY(f.queue.send({}, {{1, quint8(1)}, {2, quint8(2)}, {3, quint8(3)}}, [&] { dropped = true; }));
        QVERIFY(f.started());
        if (end == PortEnd::Closed)
            f.port.close();
        else if (end == PortEnd::Lost)
            emit f.recorder.linkLost();
        else
            f.port.open(QStringLiteral("/dev/recorded:9600,N,8,1"));
        QVERIFY(f.settles());
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).value<PortEnd>(), end);
        QCOMPARE(f.recorder.sent, bytes({1, 1}));
        QVERIFY(!dropped);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);

        if (!f.port.isOpen())
            f.port.open(QStringLiteral("/dev/recorded:9600,N,8,1"));
        QVERIFY(f.queue.send({}, {{4, quint8(4)}}));
        QVERIFY(f.settles());
        QCOMPARE(f.recorder.sent, bytes({1, 1, 4, 4}));
    }

    // A stop lets the write under way complete; what is sent while it waits goes after
    // it as a run of its own.
    void whatIsSentDuringAStopGoesAfterIt()
    {
        Fixture f;
        QSignalSpy finished(&f.queue, &WriteQueue::finished);
        QSignalSpy started(&f.queue, &WriteQueue::started);
        QVERIFY(f.queue.send({}, {{1, quint8(1)}, {2, quint8(2)}, {3, quint8(3)}}));
        QVERIFY(f.started());
        f.queue.stop();
        QVERIFY(f.queue.stopping());
        QVERIFY(f.queue.send({}, {{7, quint8(7)}}));
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 2; }, 10000));
        QCOMPARE(f.recorder.sent, bytes({1, 1, 7, 7}));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(finished.at(1).at(0).toBool(), false);
        QCOMPARE(started.size(), 2);
        QCOMPARE(f.queue.totalBytes(), 2);
    }

    // A followed source is asked when each write's turn comes, so it gives what is true
    // then; the run ends when it runs dry.
    void aSourceIsAskedWhenTheTurnComes()
    {
        Fixture f;
        int next = 1;
        QSignalSpy finished(&f.queue, &WriteQueue::finished);
        // Changed while the first write goes: the second turn sees it.
        QObject::connect(&f.link, &PacedLink::byteSent, [&] {
            if (f.recorder.sent.size() == 2)
                next = 3;
        });
        QVERIFY(f.queue.follow({}, [&]() -> std::optional<Write> {
            if (next > 3)
                return std::nullopt;
            const int c = next++;
            return Write{quint8(c), quint8(c * 10)};
        }));
        QVERIFY(f.settles());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(f.recorder.sent, bytes({1, 10, 3, 30}));
    }

    // A lone byte that may be the data to a hand-typed address goes at once; a write that
    // keeps the user's pair waits for that data.
    void onlyAWriteThatKeepsPairsWaitsForTheUsersData()
    {
        Fixture f;
        f.link.SENDBYTE(8); // an address typed by hand
        QSignalSpy held(&f.queue, &WriteQueue::held);
        QVERIFY(f.queue.send({}, {{1, quint8(1)}}));
        QVERIFY(QTest::qWaitFor([&] { return !held.isEmpty(); }, 5000));
        QCOMPARE(f.recorder.sent, bytes({8}));
        Write lone{255, std::nullopt, false};
        WriteQueue line(f.gate, f.link, f.shadow, f.pace, f.port,
                        {HandlerCause::Kind::SendLine, QStringLiteral("Odeslat")});
        QVERIFY(line.send({}, {lone}));
        QVERIFY(f.settles());
        QVERIFY(QTest::qWaitFor([&] { return f.recorder.sent.size() == 4; }, 5000));
        QCOMPARE(f.recorder.sent, bytes({8, 255, 1, 1}));
    }
};

QTEST_GUILESS_MAIN(WriteQueueTest)
#include "writequeue_test.moc"
