/*
 * Runs the real window over a serial link against an emulator process, and checks what happens
 * when that process goes away and a new one appears on the same path. Each test starts an
 * emulator, opens its settings through the window's own controls, stops it, and waits for the
 * status line or the watch to show the loss. A second emulator then stands for the returning
 * device, and the register names it reports show what the window sent. Reports and status changes
 * arrive through the event loop, so the tests wait with calls that keep it running.
 */
#include "app/assembly.h"
#include "gate/pause.h"
#include "serial/qserialcomlink.h"
#include "window/port/reconnect.h"
#include "window/terminal.h"
#include "recordedassembly.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ledterm;

namespace {

// The emulator on the test's own --link, its register writes read from its --state stream.
struct Emulator {
    explicit Emulator(const QString &link)
    {
        // A report can arrive in pieces: canReadLine() leaves an unfinished line buffered until
        // the rest has come, so the JSON parser gets whole lines.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
            while (process.canReadLine()) {
                const QJsonObject line = QJsonDocument::fromJson(process.readLine()).object();
                if (line.contains(u"ready"))
                    settings = line.value(u"ready").toString();
                else
                    registers << line.value(u"register").toString();
            }
        });
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(LEDEMU_PATH), {QStringLiteral("--text"), QStringLiteral("--state"), QStringLiteral("--link"), link});
    }
    // Stopping in the destructor body ends the process while settings and registers still exist;
    // as members declared after process they are destroyed before it, and its handler writes to
    // them.
    ~Emulator() { stop(); }
    // Started is not enough: the settings text comes with the "ready" report, and qWaitFor runs
    // the event loop that delivers it. Each of the two waits may take five seconds.
    bool ready() { return process.waitForStarted(5000) && QTest::qWaitFor([this] { return !settings.isEmpty(); }, 5000); }
    // As a person stops it (Ctrl+C); it removes its link on the way out.
    void stop()
    {
        // Tests stop an emulator by hand and the destructor calls this again, so a second call has
        // to do nothing.
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        // Waits for the exit, so that the old process has taken its link away before the next
        // emulator claims the same path.
        process.waitForFinished(5000);
    }

    QProcess process;
    QString settings;
    QStringList registers;
};

} // namespace

// The emulator is stopped and started again on the same link, as a USB adapter is pulled
// and plugged in again: with the option on the window opens it again by itself.
class ReconnectTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_link = m_dir.filePath(QStringLiteral("ledmatrix"));
        m_app = std::make_unique<Assembly>(m_serial);
        m_app->window().show();
        QCOMPARE(action("reconnect")->isChecked(), false); // off until chosen
    }
    void cleanup()
    {
        // The choice outlives the Assembly, so one left on would fail the check in init() for the
        // next test. The actions belong to the window and must be reset before m_app goes.
        for (const char *name : {"reconnectRestoresDisplay", "reconnect"})
            action(name)->setChecked(false);
        m_app.reset();
    }

    void reopensTheSameLinkWhenTheDeviceComesBack_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QStringList>("sentByItself"); // what the new device gets before a click
        QTest::newRow("port only") << false << QStringList{};
        QTest::newRow("and the display") << true
                                         << QStringList{"TEST", "DECODE", "SCANLIMIT", "INTENSITY", "SHUTDOWN",
                                                        "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8"};
    }
    void reopensTheSameLinkWhenTheDeviceComesBack()
    {
        QFETCH(bool, restore);
        QFETCH(QStringList, sentByItself);
        // Chosen in the status line's menu, as the user does.
        std::unique_ptr<QMenu> menu(m_app->reconnect().makeMenu());
        QVERIFY(menu->actions().contains(action("reconnect")));
        // The restoring option is disabled while reconnecting is off, hence the order of the two
        // triggers below.
        QCOMPARE(action("reconnectRestoresDisplay")->isEnabled(), false);
        action("reconnect")->trigger();
        if (restore)
            action("reconnectRestoresDisplay")->trigger();

        auto first = std::make_unique<Emulator>(m_link);
        QVERIFY(first->ready());
        const QString settings = first->settings;
        QVERIFY(open(settings));
        first->stop();
        QTRY_COMPARE_WITH_TIMEOUT(status(), settings + QStringLiteral(" : SPOJENÍ PŘERUŠENO, ČEKÁM NA PŘIPOJENÍ"), 5000);
        QVERIFY(m_app->reconnect().isWatching());
        QTest::qWait(2 * Reconnect::watchMs); // nothing there yet: it goes on waiting
        QCOMPARE(status(), settings + QStringLiteral(" : SPOJENÍ PŘERUŠENO, ČEKÁM NA PŘIPOJENÍ"));

        Emulator second(m_link);
        QVERIFY(second.ready());
        QTRY_COMPARE_WITH_TIMEOUT(status(), settings + QStringLiteral(" : OTEVŘEN"), 5000);
        QVERIFY(!m_app->reconnect().isWatching());
        // With "port only" the expected list is empty and this passes at once; a stray write is
        // caught by the comparison after the click, which allows exactly one SHUTDOWN. With the
        // display restored, 13 names must come in order, and the click adds a fourteenth.
        QTRY_COMPARE_WITH_TIMEOUT(second.registers, sentByItself, 15000);
        button("Command5")->click(); // DISPLEJ ZAP reaches the new device
        QTRY_COMPARE_WITH_TIMEOUT(second.registers, sentByItself + QStringList{"SHUTDOWN"}, 5000);
    }

    void staysClosedWhenTheOptionIsOff()
    {
        Emulator first(m_link);
        QVERIFY(first.ready());
        QVERIFY(open(first.settings));
        first.stop();
        const QString lost = first.settings + QStringLiteral(" : SPOJENÍ PŘERUŠENO");
        QTRY_COMPARE_WITH_TIMEOUT(status(), lost, 5000);
        Emulator second(m_link);
        QVERIFY(second.ready());
        QTest::qWait(3 * Reconnect::watchMs);
        QCOMPARE(status(), lost);
        button("Command5")->click();
        // An absence cannot be polled for, so a fixed time is given for a write to show up.
        QTest::qWait(300);
        QCOMPARE(second.registers, QStringList{});
    }

    // The user's own close ends the watch, and turning the option off tells so.
    void theUsersCloseOrTurningItOffEndsTheWatch()
    {
        action("reconnect")->trigger();
        Emulator first(m_link);
        QVERIFY(first.ready());
        QVERIFY(open(first.settings));
        first.stop();
        QTRY_VERIFY_WITH_TIMEOUT(m_app->reconnect().isWatching(), 5000);
        button("Command9")->click(); // ZAVŘÍT COM
        QVERIFY(!m_app->reconnect().isWatching());

        QVERIFY(open(first.settings) == false); // nothing on the link now
        Emulator second(m_link);
        QVERIFY(second.ready());
        QVERIFY(open(second.settings));
        second.stop();
        QTRY_VERIFY_WITH_TIMEOUT(m_app->reconnect().isWatching(), 5000);
        // trigger() toggles: the call at the start of the test switched the option on, this one
        // switches it off.
        action("reconnect")->trigger();
        QVERIFY(!m_app->reconnect().isWatching());
        QCOMPARE(status(), second.settings + QStringLiteral(" : SPOJENÍ PŘERUŠENO"));
    }

private:
    QAction *action(const char *name) const { return m_app->window().findChild<QAction *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return ledterm::test::button(&m_app->window(), name); }
    QString status() const { return m_app->window().findChild<QLineEdit *>("Text2")->text(); }
    // Reads the status straight after the click, so the result must be there when click() returns;
    // any text other than the opened verdict counts as failure.
    bool open(const QString &settings)
    {
        m_app->window().findChild<QLineEdit *>("Text1")->setText(settings);
        button("Command8")->click();
        return status() == settings + QStringLiteral(" : OTEVŘEN");
    }

    QTemporaryDir m_dir;
    QString m_link;
    // Shared by the Assembly of each test in turn, and declared before m_app so that it is
    // destroyed after it.
    QSerialComLink m_serial{pauseHandler};
    std::unique_ptr<Assembly> m_app;
};

QTEST_MAIN(ReconnectTest)
#include "reconnect_test.moc"
