// The program's own sending (the send line, the player) when the port changes under it and
// around a stop: nothing goes to a port that was closed, no line is lost, no pair split.
#include "files/settingsstore.h"
#include "device/deviceshadow.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "show/pacesetting.h"
#include "gate/pairrun.h"
#include "recordingcomlink.h"
#include "terminalonpty.h"
#include "window/anim/animationcontroller.h"
#include "show/animationplayer.h"
#include "window/log/sessionlogcontroller.h"
#include "window/log/sessionlogwindow.h"
#include "window/port/portsession.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <deque>

using namespace ledterm;
using ledterm::test::RecordingComLink;
using ledterm::test::TerminalOnPty;

class OwnSendingTest : public QObject {
    Q_OBJECT
private slots:
    void init() { settingsStore().clear(); }

    // A line of pairs queued behind another, with a lone byte behind it: the pairs must
    // wait while the user's hand-typed address waits for its data.
    void aPairLineBeforeALoneByteLineDoesNotSplitTheUsersPair()
    {
        TerminalOnPty t;
        QVERIFY(t.opened());
        t.app.pace().setMs(50);
        auto *controller = t.window.findChild<SessionLogController *>();
        QVERIFY(controller);
        controller->openWindow();
        SessionLogWindow *log = controller->window();
        const auto sendLine = [log](const char *text) {
            log->sendLine()->setText(QString::fromLatin1(text));
            QTest::keyClick(log->sendLine(), Qt::Key_Return);
        };
        sendLine("5 5"); // under way at once
        sendLine("6 6"); // waits behind it
        sendLine("9");   // a lone byte behind that
        // The user types an address into the value entry box meanwhile.
        t.window.findChild<QPlainTextEdit *>(QStringLiteral("Text3"))->setPlainText(QStringLiteral("1\n"));
        QTest::qWait(1500);
        const QByteArray wire = t.wire->bytes();
        QVERIFY2(!wire.startsWith(QByteArray("\x05\x05\x01\x06", 4)),
                 qPrintable(QStringLiteral("the wire: ") + QString::fromLatin1(wire.toHex(' '))));
    }

    // "OTEVŘÍT COM" with a text that does not open closes the port that was open: the
    // runs that stop on a close should stop here too, and nothing more go to the link.
    void aFailedOpenStopsTheSendLine()
    {
        TerminalOnPty t;
        QVERIFY(t.opened());
        t.app.pace().setMs(5);
        auto *controller = t.window.findChild<SessionLogController *>();
        controller->openWindow();
        SessionLogWindow *log = controller->window();
        QString line;
        for (int i = 0; i < 500; ++i)
            line += QStringLiteral("%1 %2 ").arg(1 + i % 8).arg(i % 256);
        log->sendLine()->setText(line);
        QTest::keyClick(log->sendLine(), Qt::Key_Return);
        QTRY_VERIFY(t.wire->bytes().size() >= 10);
        t.window.findChild<QLineEdit *>(QStringLiteral("Text1"))
            ->setText(QStringLiteral("/nonexistent/ttyZZ:2400,N,8,1"));
        t.button("Command8")->click();
        QTRY_VERIFY(!t.app.port().isOpen());
        QTest::qWait(300);
        const size_t handed = t.calls.sent.size();
        QTest::qWait(300);
        QVERIFY2(t.calls.sent.size() == handed,
                 qPrintable(QStringLiteral("bytes handed to the closed link after the failed open: %1")
                                .arg(t.calls.sent.size() - handed)));
        QVERIFY(!log->stopButton()->isEnabled());
    }

    void aFailedOpenStopsThePlayer()
    {
        TerminalOnPty t;
        QVERIFY(t.opened());
        t.app.pace().setMs(5);
        AnimationPlayer &player = t.app.animation().player();
        Frames frames{{Pattern{0xFF}, 10}, {Pattern{0x00}, 10}};
        player.play(frames, 0);
        QTRY_VERIFY(t.wire->bytes().size() >= 4);
        t.window.findChild<QLineEdit *>(QStringLiteral("Text1"))
            ->setText(QStringLiteral("/nonexistent/ttyZZ:2400,N,8,1"));
        t.button("Command8")->click();
        QTRY_VERIFY(!t.app.port().isOpen());
        QTest::qWait(200);
        QVERIFY2(!player.playing(), "the player still plays onto a closed port");
    }
    // A line sent just after Zastavit, while the stopped write completes, is taken as
    // waiting behind it; it must then go (or be refused with a word), not vanish.
    void aLineSentRightAfterAStopIsNotDroppedSilently()
    {
        TerminalOnPty t;
        QVERIFY(t.opened());
        t.app.pace().setMs(100);
        auto *controller = t.window.findChild<SessionLogController *>();
        controller->openWindow();
        SessionLogWindow *log = controller->window();
        log->sendLine()->setText(QStringLiteral("1 1 2 2 3 3"));
        QTest::keyClick(log->sendLine(), Qt::Key_Return);
        log->stopButton()->click();
        log->sendLine()->setText(QStringLiteral("4 4"));
        QTest::keyClick(log->sendLine(), Qt::Key_Return);
        QTest::qWait(1500);
        QVERIFY2(t.wire->bytes().contains(QByteArray("\x04\x04", 2)),
                 qPrintable(QStringLiteral("the wire: %1; the message: %2")
                                .arg(QString::fromLatin1(t.wire->bytes().toHex(' ')), log->notice().text())));
    }
};

QTEST_MAIN(OwnSendingTest)
#include "ownsending_test.moc"
