/*
 * Drives the real window with clicks and keystrokes and checks the bytes that reach the other end
 * of a pseudo-terminal, together with the time each one arrived. Every test gets its own fixture
 * from init(), with the window exposed and the port open, and cleanup() destroys it, so no
 * recorded byte carries over to the next test. The last test runs the other way: it writes into
 * the pseudo-terminal and reads the receive box.
 */
#include "terminalonpty.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace ledterm;
using namespace std::chrono;
using ledterm::test::readerWakeUp;
using ledterm::test::TerminalOnPty;
using ledterm::test::WireRecorder;

namespace {

// Built from integers because several expected sequences hold zeros, and a plain C string would
// end at the first one.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

// The real window on a real pseudo-terminal: what the buttons and the value entry box put
// on the wire, and what comes back into the receive box.
class WireTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_f = std::make_unique<TerminalOnPty>();
        QVERIFY(QTest::qWaitForWindowExposed(&m_f->window));
        QVERIFY(m_f->opened());
    }
    void cleanup() { m_f.reset(); }

    void commandButtonsPutTheirBytesOnTheWireWithTheirPauses()
    {
        button("Command5")->click();
        button("Command7")->click();
        button("Command6")->click();
        const QByteArray expected = bytes({12, 1, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 12, 0});
        QVERIFY(m_f->wire->waitFor(size_t(expected.size()), 2000));
        QCOMPARE(m_f->wire->bytes(), expected);

        // A pause follows every byte but the last of display on and display off.
        const auto arrivals = m_f->wire->arrivals();
        const std::vector<bool> pauseAfter = {true, false, true, true, true, true, true, true, true, true, true,
                                              true, true, true, true, true, true, true, true, false};
        // Stops one short of the end, since the last byte has no successor to measure against.
        for (size_t i = 0; i + 1 < arrivals.size(); ++i) {
            if (!pauseAfter[i])
                continue;
            const auto gap = arrivals[i + 1].at - arrivals[i].at;
            // A byte may be stamped late, which shortens the gap to the next one, so readerWakeUp
            // is taken off the 400 ms. No upper limit is checked: a slow machine only lengthens a
            // gap.
            QVERIFY2(gap >= milliseconds(400) - readerWakeUp,
                     qPrintable(QStringLiteral("gap after byte %1 was %2 ms").arg(i).arg(duration<double, std::milli>(gap).count())));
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
        QCOMPARE(m_f->wire->bytes(), bytes({1, 24}));
        const auto arrivals = m_f->wire->arrivals();
        QVERIFY(arrivals[1].at - arrivals[0].at >= milliseconds(500) - readerWakeUp);
        QCOMPARE(entry->toPlainText(), QStringLiteral("1\n24\n")); // the box keeps what was typed
    }

    void receivedBytesShowAtTheNextTick()
    {
        auto *log = m_f->window.findChild<QPlainTextEdit *>("Text4");
        // The bytes 0xE8 and 0x8A must appear as č and Š, as in Windows-1250, and the CR LF pair
        // as one line break.
        m_f->pty.write("D1=24\r\nA\xe8\x8a");
        QTRY_COMPARE(log->toPlainText(), QStringLiteral("D1=24\nAčŠ"));
        button("Command9")->click();
        m_f->pty.write("after close");
        // That nothing arrives can't be polled for, so the test waits a fixed time in which a tick
        // could still have shown the text.
        QTest::qWait(300);
        QCOMPARE(log->toPlainText(), QStringLiteral("D1=24\nAčŠ"));
    }

private:
    QPushButton *button(const char *name) const { return m_f->button(name); }

    std::unique_ptr<TerminalOnPty> m_f;
};

QTEST_MAIN(WireTest)
#include "wire_test.moc"
