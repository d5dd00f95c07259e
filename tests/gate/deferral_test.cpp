#include "terminalonpty.h"
#include "xinput.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <thread>

using namespace ledterm;
using namespace std::chrono;
using ledterm::test::clickAt;
using ledterm::test::readerWakeUp;
using ledterm::test::TerminalOnPty;
using ledterm::test::TerminalOnPtyTest;
using ledterm::test::WireRecorder;
using ledterm::test::xdotool;

// While a handler pauses, clicks, keys and the poll tick wait, and follow in order after it.
class DeferralTest : public TerminalOnPtyTest {
    Q_OBJECT
private slots:

    void aClickDuringAllLedsOffFollowsItsLastPauseAndNoTickRunsMeanwhile()
    {
        auto *log = m_f->window.findChild<QPlainTextEdit *>("Text4");
        // Click "VYPNOUT LED", then "DISPLEJ ZAP" a second into its 6.4 s.
        xdotool(clickAt(button("Command7")) + "; sleep 1; " + clickAt(button("Command5")));
        // The device answers once the sequence has begun; while it runs (the handler's
        // pause lets timers such as this sampler fire) the box must not show the answer.
        std::thread device([this] {
            if (m_f->wire->waitFor(2, 5000))
                m_f->pty.write("X\r");
        });
        QString duringSequence = QStringLiteral("unsampled");
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] {
            if (m_f->wire->arrivals().size() >= 8) { // two pauses after the device answered
                duringSequence = log->toPlainText();
                sampler.stop();
            }
        });
        sampler.start(10);

        QTRY_VERIFY_WITH_TIMEOUT(m_f->wire->arrivals().size() >= 18, 15000);
        QByteArray expected;
        for (int digit = 1; digit <= 8; ++digit)
            expected.append(char(digit)).append('\0');
        expected.append('\x0c').append('\x01');
        QCOMPARE(m_f->wire->bytes(), expected);
        const auto arrivals = m_f->wire->arrivals();
        QVERIFY(arrivals[16].at - arrivals[15].at >= milliseconds(400) - readerWakeUp);
        device.join();
        QCOMPARE(duringSequence, QString());
        QTRY_COMPARE(log->toPlainText(), QStringLiteral("X\n"));
    }

    void keysTypedDuringAPauseLandAfterItInOrder()
    {
        auto *entry = m_f->window.findChild<QPlainTextEdit *>("Text3");
        // "1" Enter sends 1 and pauses 500 ms; "2" Enter come during the pause.
        xdotool(clickAt(entry) + "; xdotool type 1; xdotool key Return; xdotool type 2; xdotool key Return");
        QString duringPause = QStringLiteral("unsampled");
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] {
            const auto arrivals = m_f->wire->arrivals();
            if (arrivals.size() == 1 && WireRecorder::Clock::now() - arrivals[0].at > milliseconds(300)) {
                duringPause = entry->toPlainText();
                sampler.stop();
            }
        });
        sampler.start(10);
        QTRY_VERIFY2_WITH_TIMEOUT(
            m_f->wire->arrivals().size() >= 2,
            qPrintable("box holds \"" + entry->toPlainText() + "\", wire " + m_f->wire->bytes().toHex()), 8000);
        QCOMPARE(m_f->wire->bytes(), QByteArray("\x01\x02"));
        const auto arrivals = m_f->wire->arrivals();
        QVERIFY(arrivals[1].at - arrivals[0].at >= milliseconds(500) - readerWakeUp);
        QCOMPARE(duringPause, QStringLiteral("1\n"));
        QTRY_COMPARE(entry->toPlainText(), QStringLiteral("1\n2\n"));
    }

private:
    QPushButton *button(const char *name) const { return m_f->button(name); }
};

QTEST_MAIN(DeferralTest)
#include "deferral_test.moc"
