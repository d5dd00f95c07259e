#include "bytes.h"
#include "terminalonpty.h"
#include "monitor/sessionlog.h"
#include "window/log/sessionlogcontroller.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace ledterm;
using namespace std::chrono;
using ledterm::test::bytesOf;
using ledterm::test::readerWakeUp;
using ledterm::test::TerminalOnPty;
using ledterm::test::TerminalOnPtyTest;
using ledterm::test::WireRecorder;

// The real window on a real pseudo-terminal: what the buttons and the value entry box put
// on the wire, and what comes back into the receive box.
class WireTest : public TerminalOnPtyTest {
    Q_OBJECT
private slots:

    void commandButtonsPutTheirBytesOnTheWireWithTheirPauses()
    {
        button("Command5")->click();
        button("Command7")->click();
        button("Command6")->click();
        const QByteArray expected = bytesOf({12, 1, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 12, 0});
        QVERIFY(m_f->wire->waitFor(size_t(expected.size()), 2000));
        QCOMPARE(m_f->wire->bytes(), expected);

        // A pause follows every byte but the last of display on and display off.
        const auto arrivals = m_f->wire->arrivals();
        const std::vector<bool> pauseAfter = {true, false, true, true, true, true, true, true, true, true,
                                              true, true,  true, true, true, true, true, true, true, false};
        for (size_t i = 0; i + 1 < arrivals.size(); ++i) {
            if (!pauseAfter[i])
                continue;
            const auto gap = arrivals[i + 1].at - arrivals[i].at;
            QVERIFY2(gap >= milliseconds(400) - readerWakeUp,
                     qPrintable(QStringLiteral("gap after byte %1 was %2 ms")
                                    .arg(i)
                                    .arg(duration<double, std::milli>(gap).count())));
        }
    }

    void typedValuesGoOutOneByteEachWithTheirPause()
    {
        auto *entry = m_f->window.findChild<QPlainTextEdit *>("Text3");
        entry->setFocus();
        QTest::keyClicks(entry, "1");
        QTest::keyClick(entry, Qt::Key_Return);
        QTest::keyClicks(entry, "24");
        QTest::keyClick(entry, Qt::Key_Return);
        QVERIFY(m_f->wire->waitFor(2, 2000));
        QCOMPARE(m_f->wire->bytes(), bytesOf({1, 24}));
        const auto arrivals = m_f->wire->arrivals();
        QVERIFY(arrivals[1].at - arrivals[0].at >= milliseconds(500) - readerWakeUp);
        QCOMPARE(entry->toPlainText(), QStringLiteral("1\n24\n")); // the box keeps what was typed
    }

    void receivedBytesShowAtTheNextTick()
    {
        auto *log = m_f->window.findChild<QPlainTextEdit *>("Text4");
        m_f->pty.write("D1=24\r\nA\xe8\x8a");
        QTRY_COMPARE(log->toPlainText(), QStringLiteral("D1=24\nAčŠ"));
        button("Command9")->click();
        m_f->pty.write("after close");
        QTest::qWait(300);
        QCOMPARE(log->toPlainText(), QStringLiteral("D1=24\nAčŠ"));
    }

    // The device answers twice, 300 ms apart, while "VYPNOUT LED" pauses and no tick takes
    // what came: the session log still stamps each answer with when it came, not with the
    // tick that took both.
    void theSessionLogStampsReceivedLinesWithWhenTheyCame()
    {
        QTimer::singleShot(200, this, [this] { m_f->pty.write("D1=0\r\n"); });
        QTimer::singleShot(500, this, [this] { m_f->pty.write("D2=0\r\n"); });
        QElapsedTimer clock;
        clock.start();
        button("Command7")->click();
        QVERIFY(clock.elapsed() >= 600); // both came before the sequence ended
        const SessionLog &log = m_f->window.findChild<SessionLogController *>()->log();
        QList<QTime> times;
        QTRY_COMPARE_WITH_TIMEOUT((times = receivedTimes(log)).size(), 2, 3000);
        QVERIFY2(times[0].msecsTo(times[1]) >= 250,
                 qPrintable(times[0].toString(u"HH:mm:ss.zzz") + u' ' + times[1].toString(u"HH:mm:ss.zzz")));
    }

    void aPulledAdapterShowsInTheStatusLineAndTheRunningSequenceKeepsItsPauses()
    {
        auto *status = m_f->window.findChild<QLineEdit *>("Text2");
        const QString lost = m_f->pty.settingsText() + QStringLiteral(" : SPOJENÍ PŘERUŠENO");
        // The adapter goes a moment into the pause after the first byte of "DISPLEJ ZAP".
        QByteArray beforeLoss;
        QString statusDuringPause;
        QTimer::singleShot(100, this, [&] {
            beforeLoss = m_f->wire->bytes();
            m_f->wire.reset();
            m_f->pty.closeMaster();
        });
        QTimer::singleShot(350, this, [&] { statusDuringPause = status->text(); });
        QElapsedTimer clock;
        clock.start();
        button("Command5")->click();
        QVERIFY(clock.elapsed() >= 400);
        QCOMPARE(beforeLoss, bytesOf({12}));
        QCOMPARE(statusDuringPause, lost);
        QCOMPARE(status->text(), lost);

        // Nothing else the window does reaches a port, and nothing breaks.
        button("Command6")->click();
        m_f->window.findChild<QPlainTextEdit *>("Text3")->setPlainText(QStringLiteral("5\n"));
        QTest::qWait(250);
        QCOMPARE(status->text(), lost);
        QVERIFY(m_f->window.isVisible());
    }

private:
    QPushButton *button(const char *name) const { return m_f->button(name); }
    // The times of the received lines in the log, oldest first.
    static QList<QTime> receivedTimes(const SessionLog &log)
    {
        QList<QTime> times;
        for (qsizetype row = 0; row < log.size(); ++row) {
            const QString entry = log.entryText(row);
            if (entry.contains(QStringLiteral("  ← ")))
                times << QTime::fromString(entry.left(12), u"HH:mm:ss.zzz");
        }
        return times;
    }
};

QTEST_MAIN(WireTest)
#include "wire_test.moc"
