#include "app/assembly.h"
#include "gate/pause.h"
#include "window/terminal.h"
#include "recordedassembly.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace ledterm;
using ledterm::test::RecordedAssembly;
using ledterm::test::RecordedAssemblyTest;
using ledterm::test::RecordingComLink;

namespace {
const QStringList closeSequence{"DTR 0", "RTS 0", "CLOSECOM"};
}

class TerminalLifecycleTest : public RecordedAssemblyTest {
    Q_OBJECT
private slots:
    void init()
    {
        makeAssembly();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void startupCallsNothingAndTheTickRunsWithoutAPort()
    {
        QCOMPARE(m_link->calls, QStringList());
        for (int c = 5; c <= 12; ++c)
            QCOMPARE(lineEdit(QStringLiteral("Text%1").arg(c))->text(), QString());
        // Lower bounds only: the tick reads the link and fills the column boxes.
        QTRY_VERIFY_WITH_TIMEOUT(m_link->reads >= 1, 3000);
        for (int c = 5; c <= 12; ++c)
            QTRY_COMPARE(lineEdit(QStringLiteral("Text%1").arg(c))->text(), QStringLiteral("0"));
        QCOMPARE(m_link->calls, QStringList());
    }

    // A tick that would change nothing does not run; the first byte or cell change brings
    // the ticks back, and they keep the 100 ms rhythm while there is something to show.
    void idleTicksSleepAndAByteOrACellWakesThem()
    {
        auto *timer = m_window->findChild<QTimer *>("Timer1");
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 3000);
        const int reads = m_link->reads;
        QTest::qWait(350);
        QCOMPARE(m_link->reads, reads);

        m_link->receive("D1=24\r");
        QTRY_COMPARE_WITH_TIMEOUT(text4()->toPlainText(), QStringLiteral("D1=24\n"), 1000);
        QVERIFY(m_link->reads > reads);
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 3000);

        m_window->findChild<QCheckBox *>("Check20")->setChecked(true); // column 3, row 4
        QTRY_COMPARE_WITH_TIMEOUT(lineEdit("Text7")->text(), QStringLiteral("8"), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 3000);

        // A flood keeps the ticks running until the last byte is taken, then they sleep.
        m_link->receive(QByteArray("abcdefghi\r").repeated(30000));
        QTRY_VERIFY_WITH_TIMEOUT(m_link->incoming.empty(), 10000);
        QCOMPARE(timer->interval(), 100);
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 3000);
    }

    void closingTheWindowRunsTheCloseSequence()
    {
        m_link->receive("hello\r");
        QTRY_VERIFY(!text4()->toPlainText().isEmpty());
        QVERIFY(m_window->close());
        QCOMPARE(m_link->calls, closeSequence);
        QCOMPARE(text4()->toPlainText(), QString());
        // No tick after the window has gone.
        const int reads = m_link->reads;
        QTest::qWait(300);
        QCOMPARE(m_link->reads, reads);
    }

    void exitButtonClosesOnceAndEndsTheProgram()
    {
        QTimer::singleShot(0, this, [this] {
            button("Command8")->click();
            button("Command3")->click();
        });
        QTimer watchdog;
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0); // ended by the exit button, not by the watchdog
        QCOMPARE(m_link->calls.mid(3), closeSequence);
        const int reads = m_link->reads;
        // The window going afterwards does not run the sequence again, and no tick follows.
        m_window->close();
        QTest::qWait(300);
        QCOMPARE(m_link->calls.mid(3), closeSequence);
        QCOMPARE(m_link->reads, reads);
    }

    void portButtonsWriteTheStatusLine()
    {
        QLineEdit *settings = lineEdit("Text1");
        QLineEdit *status = lineEdit("Text2");
        QCOMPARE(status->text(), QString());
        settings->setText("/dev/ttyUSB0:2400,N,8,1");
        button("Command8")->click();
        QCOMPARE(status->text(), QStringLiteral("/dev/ttyUSB0:2400,N,8,1 : OTEVŘEN"));
        settings->setText("/dev/ttyUSB1:2400,N,8,1"); // edited while open
        button("Command9")->click();
        QCOMPARE(status->text(), QStringLiteral("/dev/ttyUSB1:2400,N,8,1 : ZAVŘEN"));
        status->clear();
        button("Command1")->click();
        QCOMPARE(status->text(), QStringLiteral("/dev/ttyUSB1:2400,N,8,1 : ZAVŘEN"));
        settings->clear();
        m_link->openOutcome = {OpenFailure::Malformed, SettingsField::Port};
        button("Command8")->click();
        QVERIFY2(status->text().startsWith(" : NELZE OTEVŘÍT ("), qPrintable(status->text()));
        QCOMPARE(m_link->calls, QStringList({"OPENCOM /dev/ttyUSB0:2400,N,8,1", "DTR 0", "RTS 0", "DTR 0", "RTS 0",
                                             "CLOSECOM", "DTR 0", "RTS 0", "CLOSECOM", "OPENCOM ", "DTR 0", "RTS 0"}));
        // The poll tick keeps its rate through an open.
        auto *timer = m_window->findChild<QTimer *>("Timer1");
        QCOMPARE(timer->interval(), 100);
        QVERIFY(timer->isActive());
    }

    void noTickRunsWhileAHandlerPauses()
    {
        m_link->pause = pauseHandler;
        int readsWhenPauseBegan = -1;
        m_link->onDelay = [&](double) { readsWhenPauseBegan = m_link->reads; };
        button("Command5")->click(); // 400 ms pause; the 100 ms timer falls due meanwhile
        QVERIFY(readsWhenPauseBegan >= 0);
        // Exactly one tick follows the handler, and none ran inside the pause.
        QCOMPARE(m_link->reads, readsWhenPauseBegan + 1);
        QCOMPARE(m_link->calls, QStringList({"SENDBYTE 12", "DELAY 400", "SENDBYTE 1"}));
    }

    void aCloseDuringAPauseWaitsForTheHandler()
    {
        m_link->pause = pauseHandler;
        m_link->onDelay = [this](double) {
            m_link->onDelay = nullptr;
            QTimer::singleShot(50, m_window, [this] { m_window->close(); });
        };
        button("Command6")->click();
        QCOMPARE(m_link->calls, QStringList({"SENDBYTE 12", "DELAY 400", "SENDBYTE 0"}) + closeSequence);
        QVERIFY(!m_window->isVisible());
    }

private:
    QLineEdit *lineEdit(const QString &name) const { return m_window->findChild<QLineEdit *>(name); }
    QPushButton *button(const char *name) const { return m_f->button(name); }
    QPlainTextEdit *text4() const { return m_window->findChild<QPlainTextEdit *>("Text4"); }
};

QTEST_MAIN(TerminalLifecycleTest)
#include "terminal_lifecycle_test.moc"
