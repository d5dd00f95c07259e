#include "app/closeonsignal.h"
#include "bytes.h"
#include "terminalonpty.h"
#include "xclose.h"
#include "xinput.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <unistd.h>

using namespace ledterm;
using namespace std::chrono;
using ledterm::test::allLedsOffBytes;
using ledterm::test::bytesOf;
using ledterm::test::clickAt;
using ledterm::test::readerWakeUp;
using ledterm::test::sendDeleteWindow;
using ledterm::test::TerminalOnPty;
using ledterm::test::TerminalOnPtyTest;
using ledterm::test::xdotool;

namespace {

double msBetween(ledterm::test::WireRecorder::Arrival a, ledterm::test::WireRecorder::Arrival b)
{
    return duration<double, std::milli>(b.at - a.at).count();
}

} // namespace

// Whatever the input's source (real X keys and clicks, a press that is no user input, the
// desktop's close, a signal), the bytes go out exactly as meant: one handler at a time, the
// rest in order afterwards. Runs under Xvfb.
class InputOrderTest : public TerminalOnPtyTest {
    Q_OBJECT
private slots:

    // Qt's text box reports Enter in an empty paragraph as two changes, the first leaving
    // the text as it was; only real key presses show it.
    void realKeysInTheValueEntryBox_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("7, Enter, Enter") << "type 7; xdotool key Return; xdotool key Return" << bytesOf({7, 0});
        QTest::newRow("1, Enter, 24, Enter, Enter, Enter: a no-op write")
            << "type 1; xdotool key Return; xdotool type 24; xdotool key Return; xdotool key Return; xdotool key Return"
            << bytesOf({1, 24, 0, 0});
        QTest::newRow("a digit typed and deleted again sends again")
            << "type 7; xdotool key Return; xdotool type 5; xdotool key BackSpace" << bytesOf({7, 7});
    }
    void realKeysInTheValueEntryBox()
    {
        QFETCH(QString, keys);
        QFETCH(QByteArray, expected);
        xdotool(clickAt(m_f->window.controls().entry) + "; xdotool " + keys);
        QTRY_VERIFY2_WITH_TIMEOUT(m_f->wire->arrivals().size() >= size_t(expected.size()),
                                  qPrintable(m_f->wire->bytes().toHex(' ')), 10000);
        QTest::qWait(1500); // nothing more follows
        QCOMPARE(m_f->wire->bytes(), expected);
    }

    // A screen reader's press calls click(), which is no user input: the pause does not
    // hold it back, and the gate must.
    void aClickThatIsNoUserInputWaitsForThePauseToEnd()
    {
        const TerminalControls &c = m_f->window.controls();
        QTimer::singleShot(1000, c.displayOn, [&c] { c.displayOn->click(); });
        c.allLedsOff->click();
        QVERIFY(m_f->wire->waitFor(18, 3000));
        QCOMPARE(m_f->wire->bytes(), allLedsOffBytes() + bytesOf({12, 1}));
        const auto arrivals = m_f->wire->arrivals();
        QVERIFY(msBetween(arrivals[15], arrivals[16]) >= 400 - readerWakeUp.count());
    }

    void clicksMadeBeforeTheCloseAreSentBeforeIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("desktop's close (WM_DELETE_WINDOW)") << "delete";
        QTest::newRow("window destroyed (xdotool windowclose)") << "destroy";
    }
    void clicksMadeBeforeTheCloseAreSentBeforeIt()
    {
        QFETCH(QString, how);
        const WId window = m_f->window.winId();
        xdotool(clickAt(m_f->window.controls().allLedsOff) + "; sleep 1; " + clickAt(m_f->window.controls().displayOn));
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (m_f->wire->arrivals().size() >= 5) { // well after the second click
                closer.stop();
                if (how == u"delete")
                    sendDeleteWindow(window);
                else
                    xdotool(QStringLiteral("xdotool windowclose %1").arg(window));
            }
        });
        closer.start(20);
        QTRY_VERIFY_WITH_TIMEOUT(!m_f->window.isVisible(), 15000);
        QVERIFY(m_f->wire->waitFor(18, 1000));
        QCOMPARE(m_f->wire->bytes(), allLedsOffBytes() + bytesOf({12, 1}));
        const QStringList calls = m_f->calls.calls;
        QCOMPARE(calls.count(QStringLiteral("CLOSECOM")), 1);
        QCOMPARE(calls.mid(calls.size() - 4), QStringList({"SENDBYTE 1", "DTR 0", "RTS 0", "CLOSECOM"}));
    }

    // "DISPLEJ ZAP" ends without a pause after its last byte; a value typed during its
    // pause must not follow that byte at once, or the microcontroller drops it.
    void aQueuedHandlersFirstByteKeepsItsDistance()
    {
        const TerminalControls &c = m_f->window.controls();
        xdotool(clickAt(c.displayOn) + "; " + clickAt(c.entry) + "; xdotool type 5; xdotool key Return");
        QTRY_VERIFY2_WITH_TIMEOUT(m_f->wire->arrivals().size() >= 3, qPrintable(m_f->wire->bytes().toHex(' ')), 8000);
        QCOMPARE(m_f->wire->bytes(), bytesOf({12, 1, 5}));
        const auto arrivals = m_f->wire->arrivals();
        QVERIFY(msBetween(arrivals[0], arrivals[1]) >= 400 - readerWakeUp.count());
        QVERIFY2(msBetween(arrivals[1], arrivals[2]) >= 400 - readerWakeUp.count(),
                 qPrintable(QString::number(msBetween(arrivals[1], arrivals[2]))));
    }

    void aSignalMidSequenceLetsItFinishThenCloses()
    {
        CloseOnSignal closeOnSignal(&m_f->window);
        xdotool(clickAt(m_f->window.controls().allLedsOff));
        QTimer signaller;
        connect(&signaller, &QTimer::timeout, this, [&] {
            if (m_f->wire->arrivals().size() >= 3) { // an address waits for its data
                signaller.stop();
                ::kill(::getpid(), SIGTERM);
            }
        });
        signaller.start(20);
        QTRY_VERIFY_WITH_TIMEOUT(!m_f->window.isVisible(), 15000);
        QVERIFY(m_f->wire->waitFor(16, 1000));
        QCOMPARE(m_f->wire->bytes(), allLedsOffBytes());
        const QStringList calls = m_f->calls.calls;
        QCOMPARE(calls.count(QStringLiteral("CLOSECOM")), 1);
        QCOMPARE(calls.mid(calls.size() - 4), QStringList({"DELAY 400", "DTR 0", "RTS 0", "CLOSECOM"}));
    }

    void theProgramEndsWithZeroOnASignal_data()
    {
        QTest::addColumn<int>("signo");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void theProgramEndsWithZeroOnASignal()
    {
        QFETCH(int, signo);
        QProcess program;
        program.start(QStringLiteral(LEDTERM_PATH), {});
        QVERIFY(program.waitForStarted());
        QTest::qWait(1500); // its window is up and its event loop turns
        ::kill(pid_t(program.processId()), signo);
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // The first signal waits for "VYPNOUT LED" (6.4 s, with or without a port); a second
    // one ends the program at once.
    void aSecondSignalEndsTheProgramAtOnce()
    {
        QProcess program;
        program.start(QStringLiteral(LEDTERM_PATH), {});
        QVERIFY(program.waitForStarted());
        // "VYPNOUT LED" is 105 x 25 pixels at 344, 48 in the window.
        QProcess click;
        click.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("w=$(xdotool search --sync --onlyvisible --pid %1 | head -1) && "
                                                  "xdotool mousemove --window $w 396 60 click 1")
                                       .arg(program.processId())});
        QVERIFY(click.waitForFinished(10000));
        QCOMPARE(click.exitCode(), 0);
        QTest::qWait(500);
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(!program.waitForFinished(1500)); // the sequence still runs
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(1000));
        QCOMPARE(program.exitCode(), 128 + SIGTERM);
    }

private:
};

QTEST_MAIN(InputOrderTest)
#include "inputorder_test.moc"
