#include "app/assembly.h"
#include "emulatorstream.h"
#include "gate/pause.h"
#include "ledpixels.h"
#include "module/chosencomlink.h"
#include "module/virtualcomlink.h"
#include "module/wiredmatrix.h"
#include "recordingcomlink.h"
#include "serial/qserialcomlink.h"
#include "window/controls.h"
#include "files/openedsettings.h"
#include "window/terminal.h"
#include "window/virtual/modulewindow.h"
#include "xinput.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace ledterm;

namespace {

// What one run of the same real input made: every byte the window sent, the receive box's
// text once every reply had come, and the matrix the far end lit.
struct Run {
    std::vector<qint16> sent;
    QString received;
    QStringList rows;
};

// The cells the runs draw: not symmetric, so that columns and rows mixed up would show.
const QList<QPair<int, int>> drawn{{1, 1}, {1, 8}, {2, 2}, {3, 3}, {4, 5}, {6, 7}, {8, 1}};

} // namespace

// The virtual module against the device emulator: the same real clicks and keys on the
// designed buttons, the value entry and the grid's F6 and F5 put the same bytes on the line
// and bring the same replies back; the module's window shows what F5 sent.
class VirtualModuleTest : public QObject {
    Q_OBJECT
private slots:
    void theModuleAnswersAsTheEmulatorDoes()
    {
        test::EmulatorStream emulator;
        QVERIFY(emulator.start());
        QSerialComLink serial{pauseHandler};
        const Run onEmulator = run(serial, emulator.settings, nullptr);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE(emulator.writes.size(), onEmulator.sent.size() / 2);
        // ZAP, VYP, VYPNOUT LED's eight, the value entry's one, F6's five, F5's eight.
        QCOMPARE(emulator.writes.size(), size_t(1 + 1 + 8 + 1 + 5 + 8));
        const QStringList emulatorRows = test::rowsOf(emulator.writes.back());
        QVERIFY(emulator.stop());

        QSerialComLink unused{pauseHandler};
        VirtualComLink module{pauseHandler};
        ChosenComLink chosen{unused, module};
        const Run onModule = run(chosen, QStringLiteral("VIRTUAL:2400,N,8,1"), &module);
        QVERIFY(!QTest::currentTestFailed());

        QCOMPARE(onModule.sent, onEmulator.sent);
        QCOMPARE(onModule.received, onEmulator.received);
        QCOMPARE(onModule.rows, emulatorRows);
        QCOMPARE(onEmulator.rows, emulatorRows);
        // The value entry's write came between VYPNOUT LED's and F6's; F5's column 8 was last.
        QVERIFY2(onModule.received.contains(QStringLiteral("D8=0\nSCANLIMIT=7\nTEST=0")),
                 qPrintable(onModule.received));
        QVERIFY2(onModule.received.trimmed().endsWith(QStringLiteral("D7=0\nD8=1")),
                 qPrintable(onModule.received.right(40)));
    }

    // Picked from the settings box's suggestions by real keys, the module opens with the
    // status line's words, and its window shows the matrix F5 sent, in its pixels and in
    // what a screen reader hears.
    void pickedFromTheSuggestionsItShowsWhatF5Sent()
    {
        QSerialComLink serial{pauseHandler};
        VirtualComLink module{pauseHandler};
        ChosenComLink chosen{serial, module};
        Assembly app(chosen);
        app.addVirtualModule(module);
        rememberOpenedSettings(QStringLiteral("/dev/ttyUSB9:2400,N,8,1")); // a port "virt" does not find
        Terminal &window = app.window();
        QVERIFY(test::showForRealInput(&window));
        auto *box = window.findChild<QLineEdit *>("Text1");
        box->clear();
        test::xdotool(test::clickAt(box) + QStringLiteral(" sleep 0.2 type virt"));
        QAbstractItemView *list = nullptr;
        QTRY_VERIFY((list = box->findChild<QCompleter *>() ? box->findChild<QCompleter *>()->popup() : nullptr,
                     list && list->isVisible()));
        QCOMPARE(list->model()->rowCount(), 1);
        // Whole in its tool tip: beside the screen's edge the entry takes two lines.
        QCOMPARE(list->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("VIRTUAL:2400,N,8,1   Virtuální modul"));
        test::xdotool(QStringLiteral("xdotool key Down sleep 0.1 key Return"));
        QTRY_COMPARE(box->text(), QStringLiteral("VIRTUAL:2400,N,8,1"));
        test::xdotool(test::clickAt(window.findChild<QPushButton *>("Command8")));
        QTRY_COMPARE(window.findChild<QLineEdit *>("Text2")->text(), QStringLiteral("VIRTUAL:2400,N,8,1 : OTEVŘEN"));

        auto *moduleWindow = window.findChild<ModuleWindow *>();
        QVERIFY(moduleWindow);
        QTRY_VERIFY(moduleWindow->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(moduleWindow));
        // Beside the main window, not over it, and the keyboard stays with the main window.
        QVERIFY(!moduleWindow->frameGeometry().intersects(window.frameGeometry()));
        QTRY_VERIFY(window.isActiveWindow());
        // Dark at power-on, as the emulator's matrix is.
        QCOMPARE(test::ledsDiffer(moduleWindow->leds()->grab().toImage(), {}, ModuleWindow::pitch, Pattern{}),
                 QString());
        QCOMPARE(moduleWindow->leds()->accessibleDescription(),
                 QStringLiteral("Svítí 0 z 64 LED, displej je vypnutý."));

        QString clicks = QStringLiteral("true");
        for (const auto &[c, r] : drawn)
            clicks += QStringLiteral(" && ") + test::clickAt(cell(window, c, r)) + QStringLiteral(" sleep 0.05");
        QVERIFY(script(clicks + QStringLiteral(" && xdotool key F6 sleep 0.2 key F5")));
        QTRY_VERIFY_WITH_TIMEOUT(app.gate().settled(), 20000);
        QTest::qWait(50); // the last data byte's frame time on the line
        const Pattern sent = window.grid().pattern();
        QCOMPARE(ledemu::wiredMatrix(module.module().driver(), ModuleWay::Normal), sent);
        QTRY_COMPARE(test::ledsDiffer(moduleWindow->leds()->grab().toImage(), {}, ModuleWindow::pitch, sent),
                     QString());
        QCOMPARE(moduleWindow->leds()->accessibleDescription(),
                 QStringLiteral("Svítí 7 z 64 LED. řádek 1: sloupce 1, 8; řádek 2: sloupec 2; řádek 3: sloupec 3; "
                                "řádek 5: sloupec 4; řádek 7: sloupec 6; řádek 8: sloupec 1."));
        if (const QByteArray shot = qgetenv("LEDTERM_SHOT"); !shot.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shot));

        // Closed, the module keeps what it shows; the port's next open shows it again.
        moduleWindow->close();
        test::xdotool(test::clickAt(window.findChild<QPushButton *>("Command8")));
        QTRY_VERIFY(moduleWindow->isVisible());
        QTRY_COMPARE(test::ledsDiffer(moduleWindow->leds()->grab().toImage(), {}, ModuleWindow::pitch, sent),
                     QString());
    }

private:
    static QCheckBox *cell(const Terminal &window, int c, int r)
    {
        return window.findChild<QCheckBox *>(cellName(c, r));
    }

    [[nodiscard]] static bool script(const QString &commands)
    {
        QProcess input;
        input.start(QStringLiteral("sh"), {QStringLiteral("-c"), commands});
        if (!input.waitForStarted())
            return false;
        (void)QTest::qWaitFor([&] { return input.state() == QProcess::NotRunning; }, 30000);
        return input.state() == QProcess::NotRunning && input.exitCode() == 0;
    }

    // The window on this link, its port opened by a click, then the script by real input:
    // the designed buttons, the value entry, cells of the grid, F6 and F5.
    Run run(ComLink &link, const QString &settings, VirtualComLink *module)
    {
        Run result;
        test::RecordingComLink calls(link);
        Assembly app(calls);
        if (module)
            app.addVirtualModule(*module);
        Terminal &window = app.window();
        if (!test::showForRealInput(&window)) {
            QTest::qFail("the window never became active", __FILE__, __LINE__);
            return result;
        }
        window.findChild<QLineEdit *>("Text1")->setText(settings);
        const auto button = [&](const char *name) { return test::clickAt(window.findChild<QPushButton *>(name)); };
        QString input = button("Command8") + QStringLiteral(" sleep 0.3");
        for (const char *name : {"Command5", "Command6", "Command7"})
            input += QStringLiteral(" && ") + button(name) + QStringLiteral(" sleep 0.1");
        input += QStringLiteral(" && ") + test::clickAt(window.findChild<QPlainTextEdit *>("Text3"))
                 + QStringLiteral(" sleep 0.1 type 11 && xdotool key Return type 7 && xdotool key Return");
        for (const auto &[c, r] : drawn)
            input += QStringLiteral(" && ") + test::clickAt(cell(window, c, r)) + QStringLiteral(" sleep 0.05");
        input += QStringLiteral(" && xdotool key F6 sleep 0.2 key F5");
        if (!script(input)) {
            QTest::qFail("the input did not run", __FILE__, __LINE__);
            return result;
        }
        if (!QTest::qWaitFor([&] { return app.gate().settled(); }, 30000)) {
            QTest::qFail("the sends never ended", __FILE__, __LINE__);
            return result;
        }
        auto *received = window.findChild<QPlainTextEdit *>("Text4");
        // Every write's reply, seven bytes a frame time apart, then a moment for the box.
        (void)QTest::qWaitFor([&] { return received->toPlainText().count(u'=') >= qsizetype(calls.sent.size() / 2); },
                              10000);
        QTest::qWait(300);
        result.sent = calls.sent;
        result.received = received->toPlainText();
        if (module)
            result.rows = test::rowsOf(ledemu::wiredMatrix(module->module().driver(), ModuleWay::Normal));
        else
            result.rows = test::rowsOf(window.grid().pattern());
        return result;
    }
};

QTEST_MAIN(VirtualModuleTest)
#include "virtualmodule_x_test.moc"
