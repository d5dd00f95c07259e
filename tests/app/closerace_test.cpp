#include "emulatorstream.h"
#include "xclose.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using ledterm::test::EmulatorStream;
using ledterm::test::sendDeleteWindow;

// The desktop's close (a WM_DELETE_WINDOW message to the main window, as the title bar's
// × sends it) while the program's own paced work runs, at moments around the pace's
// beats: the program as a person starts it (its port opened by --open, the default pace),
// the device emulator at the far end, every key a real X key. Whatever the moment, the
// write under way completes, nothing after it goes, and the program ends.
class CloseRaceTest : public QObject {
    Q_OBJECT
private slots:
    void aCloseAtAnyMomentEndsTheProgramAfterTheWriteUnderWay_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("afterMs");
        // The work each row starts: its keys once the window has the focus.
        const QList<std::pair<const char *, QString>> works{
            // Ctrl+L, then Alt+B to the send line; ten pairs. (No window manager gives a new
            // window the focus here: xdotool does.)
            {"send line", QStringLiteral("key ctrl+l search --sync --name 'komunikace$' windowfocus --sync %1 key "
                                         "alt+b type --delay 5 '1 0 2 1 3 2 4 3 5 4 6 5 7 6 "
                                         "8 7 1 8 2 9' && xdotool key Return")},
            // "Odeslat obrazec do displeje": eight column writes.
            {"grid tool F5", QStringLiteral("key F5")},
            // The animation window, a click on "Přehrát" (Alt+R is also "Doprava"'s): its frame's
            // eight columns.
            {"player",
             QStringLiteral("key ctrl+shift+a search --sync --name '^Animace$' mousemove --window %1 51 148 click 1")},
        };
        // Around the beats of the default pace (400 ms) after the first write came: the
        // beat that ends a write and starts the next, and the one between address and data.
        for (const auto &[work, keys] : works)
            for (int ms : {380, 390, 400, 410, 420, 780, 800, 820, 1180, 1200, 1220})
                QTest::addRow("%s, %d ms", work, ms) << keys << ms;
    }

    void aCloseAtAnyMomentEndsTheProgramAfterTheWriteUnderWay()
    {
        QFETCH(QString, keys);
        QFETCH(int, afterMs);
        EmulatorStream emulator;
        QVERIFY(emulator.start({QStringLiteral("--echo"), QStringLiteral("none")}));

        QTemporaryDir config; // the default pace, no remembered settings
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(LEDTERM_PATH),
                      {QStringLiteral("--port"), emulator.settings, QStringLiteral("--open")});
        QVERIFY(program.waitForStarted(5000));
        const std::optional<WId> window = mainWindow(program);
        QVERIFY(window);
        QTest::qWait(500); // the port opened, the focus given

        // The grid's first cell clicked twice: the pointer, and so the keys, over the window.
        QProcess::execute(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("xdotool mousemove --window %1 24 192 click 1 sleep 0.2 click 1 "
                                                  "sleep 0.2 ")
                                           .arg(*window)
                                       + keys});
        QVERIFY2(QTest::qWaitFor([&] { return !emulator.writes.empty(); }, 10000), "nothing reached the emulator");
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        QTest::qWait(int(afterMs - sinceFirst.elapsed()));
        const size_t writesBefore = emulator.writes.size();
        sendDeleteWindow(*window);
        QElapsedTimer sinceClose;
        sinceClose.start();

        QVERIFY2(program.waitForFinished(10000), "the close was lost: the program still runs 10 s later");
        const qint64 endedMs = sinceClose.elapsed();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QTest::qWait(300); // the emulator's last lines
        // The write under way may complete; no other starts after the close.
        QVERIFY2(emulator.writes.size() <= writesBefore + 1,
                 qPrintable(QStringLiteral("%1 writes before the close, %2 after it; ended %3 ms after it")
                                .arg(writesBefore)
                                .arg(emulator.writes.size() - writesBefore)
                                .arg(endedMs)));
        qInfo("ended %lld ms after the close, %zu write(s) after it", endedMs, emulator.writes.size() - writesBefore);
    }

private:
    // The program's main window once it shows, found by its title on this display.
    static std::optional<WId> mainWindow(const QProcess &program)
    {
        for (int i = 0; i < 100; ++i) {
            QProcess search;
            search.start(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(program.processId()),
                          QStringLiteral("--name"), QStringLiteral("PICAXE")});
            search.waitForFinished(5000);
            const QList<QByteArray> ids = search.readAllStandardOutput().split('\n');
            bool ok = false;
            const WId id = ids.value(0).trimmed().toULongLong(&ok);
            if (ok)
                return id;
            QTest::qWait(100);
        }
        return std::nullopt;
    }
};

QTEST_MAIN(CloseRaceTest)
#include "closerace_test.moc"
