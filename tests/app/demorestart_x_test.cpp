#include "app/assembly.h"
#include "app/demoemulator.h"
#include "app/demorestart.h"
#include "gate/pause.h"
#include "words/portstatus.h"
#include "serial/qserialcomlink.h"
#include "window/notice.h"
#include "window/terminal.h"
#include "ptypair.h"
#include "xinput.h"

#include <QFileInfo>

#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <csignal>

using namespace ledterm;

// The demo's emulator killed while its port is open: the status line says the emulator
// ended, a question offers to start it again, and a send refused on the closed port says
// why and offers again; "Spustit znovu", clicked, starts it and opens its port, which then
// answers. Every step by real X input.
class DemoRestartTest : public QObject {
    Q_OBJECT
private slots:
    void anEndedEmulatorIsToldAndStartedAgain()
    {
        DemoEmulator emulator(QStringLiteral(LEDEMU_PATH));
        QString why;
        QVERIFY2(emulator.start(&why), qPrintable(why));
        QSerialComLink serial{pauseHandler};
        Assembly app(serial);
        Terminal &window = app.window();
        new DemoRestart(emulator, app.port(), window.notice(), &window);
        QVERIFY(test::showForRealInput(&window));
        auto *settings = window.findChild<QLineEdit *>("Text1");
        auto *status = window.findChild<QLineEdit *>("Text2");
        settings->setText(emulator.settingsText());
        test::xdotool(test::clickAt(window.findChild<QPushButton *>("Command8")));
        QTRY_COMPARE(status->text(), emulator.settingsText() + QString::fromUtf16(openedSuffix));

        QCOMPARE(::kill(pid_t(emulator.processId()), SIGKILL), 0);
        QTRY_COMPARE(status->text(), emulator.settingsText() + QString::fromUtf16(emulatorEndedSuffix));
        // Killed, it left its link; the pseudo-terminal's number it names goes to another
        // program (the lowest free number is given next), which a new emulator would refuse
        // to take over: the demo's own stale link must not stand in the way of the restart.
        QVERIFY(QFileInfo(emulator.device()).isSymLink());
        test::PtyPair squatter;
        QVERIFY(squatter.isValid());
        auto *restart = window.findChild<DemoRestart *>();
        QTRY_VERIFY(restart->offer() && restart->offer()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(restart->offer()));
        QCOMPARE(restart->offer()->informativeText(), QStringLiteral("Spustit ho znovu a otevřít jeho port?"));
        // Still so once the loss of the line has been told too.
        QTest::qWait(300);
        QCOMPARE(status->text(), emulator.settingsText() + QString::fromUtf16(emulatorEndedSuffix));

        // Turned down; F5 on the closed port says why and asks again.
        QPushButton *no = nullptr;
        for (QAbstractButton *b : restart->offer()->buttons())
            if (b->text() == QStringLiteral("Zavřít"))
                no = qobject_cast<QPushButton *>(b);
        QVERIFY(no);
        test::xdotool(test::clickAt(no));
        QTRY_VERIFY(!restart->offer());
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        test::xdotool(QStringLiteral("xdotool key F5"));
        QTRY_VERIFY2(window.notice().text().contains(QStringLiteral("Emulátor skončil")),
                     qPrintable(window.notice().text()));
        QVERIFY2(window.notice().text().contains(QStringLiteral("port není otevřen")),
                 qPrintable(window.notice().text()));
        QTRY_VERIFY(restart->offer() && restart->offer()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(restart->offer()));

        auto *again = restart->offer()->findChild<QPushButton *>("startEmulatorAgain");
        QVERIFY(again);
        test::xdotool(test::clickAt(again));
        QTRY_VERIFY_WITH_TIMEOUT(emulator.isRunning(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), emulator.settingsText() + QString::fromUtf16(openedSuffix), 10000);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        test::xdotool(QStringLiteral("xdotool key F6"));
        QTRY_VERIFY_WITH_TIMEOUT(
            window.findChild<QPlainTextEdit *>("Text4")->toPlainText().contains(QStringLiteral("SHUTDOWN=1")), 15000);
    }

    // A port the user closed before the emulator ended stays "ZAVŘEN": no line broke. The
    // offer still comes, since the demo has no emulator any more.
    void aPortClosedByTheUserStaysClosed()
    {
        DemoEmulator emulator(QStringLiteral(LEDEMU_PATH));
        QString why;
        QVERIFY2(emulator.start(&why), qPrintable(why));
        QSerialComLink serial{pauseHandler};
        Assembly app(serial);
        Terminal &window = app.window();
        auto *restart = new DemoRestart(emulator, app.port(), window.notice(), &window);
        QVERIFY(test::showForRealInput(&window));
        auto *status = window.findChild<QLineEdit *>("Text2");
        window.findChild<QLineEdit *>("Text1")->setText(emulator.settingsText());
        test::xdotool(test::clickAt(window.findChild<QPushButton *>("Command8")) + QStringLiteral(" sleep 0.3 ")
                      + test::clickAt(window.findChild<QPushButton *>("Command9")).mid(8));
        QTRY_COMPARE(status->text(), emulator.settingsText() + QString::fromUtf16(closedSuffix));
        QCOMPARE(::kill(pid_t(emulator.processId()), SIGTERM), 0);
        QTRY_VERIFY(restart->offer() && restart->offer()->isVisible());
        QTest::qWait(300);
        QCOMPARE(status->text(), emulator.settingsText() + QString::fromUtf16(closedSuffix));
    }

    // The issue's own steps under a window manager: the emulator's window closed as a person
    // closes it (Alt+F4 to openbox); the emulator ends by itself, its link gone with it. The
    // status says so, the offer comes to the front, a click on "Spustit znovu", and the port is open again.
    void closingTheEmulatorsWindowOffersToStartItAgain()
    {
        QProcess manager;
        manager.start(QStringLiteral("openbox"), {});
        if (!manager.waitForStarted(5000))
            QSKIP("openbox is not installed");
        QTest::qWait(500);
        DemoEmulator emulator(QStringLiteral(LEDEMU_PATH));
        QString why;
        QVERIFY2(emulator.start(&why), qPrintable(why));
        QSerialComLink serial{pauseHandler};
        Assembly app(serial);
        Terminal &window = app.window();
        auto *restart = new DemoRestart(emulator, app.port(), window.notice(), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *status = window.findChild<QLineEdit *>("Text2");
        window.findChild<QLineEdit *>("Text1")->setText(emulator.settingsText());
        window.findChild<QPushButton *>("Command8")->click();
        QTRY_COMPARE(status->text(), emulator.settingsText() + QString::fromUtf16(openedSuffix));

        QProcess close;
        close.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "xdotool search --sync --name 'Emulátor LED matice' windowactivate --sync && xdotool key alt+F4")});
        QVERIFY(close.waitForFinished(15000));
        QCOMPARE(close.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!emulator.isRunning(), 10000);
        QTRY_COMPARE(status->text(), emulator.settingsText() + QString::fromUtf16(emulatorEndedSuffix));
        QVERIFY(!QFileInfo(emulator.device()).isSymLink()); // it removed its link on the way out
        QTRY_VERIFY(restart->offer() && restart->offer()->isActiveWindow());
        QVERIFY(QTest::qWaitForWindowExposed(restart->offer()));
        QTest::qWait(300); // the window manager's frame and place settled
        QString pressed;
        for (QAbstractButton *b : restart->offer()->buttons())
            connect(b, &QAbstractButton::clicked, this, [&pressed, b] { pressed += b->text(); });
        test::xdotool(test::clickAt(restart->offer()->findChild<QPushButton *>("startEmulatorAgain")));
        QTRY_VERIFY2(!pressed.isEmpty(), "no click");
        QCOMPARE(pressed, QStringLiteral("Spustit znovu"));
        QTRY_VERIFY2_WITH_TIMEOUT(status->text() == emulator.settingsText() + QString::fromUtf16(openedSuffix),
                                  qPrintable(status->text()), 10000);
        QVERIFY(emulator.isRunning());
        QVERIFY(window.isVisible());
        manager.terminate();
        manager.waitForFinished(5000);
    }
};

QTEST_MAIN(DemoRestartTest)
#include "demorestart_x_test.moc"
