#include "app/assembly.h"
#include "gate/pause.h"
#include "monitor/sessionlog.h"
#include "pattern/orientation.h"
#include "serial/qserialcomlink.h"
#include "window/controls.h"
#include "window/log/sessionlogcontroller.h"
#include "window/port/reconnect.h"
#include "window/terminal.h"
#include "emulatorstream.h"
#include "recordedassembly.h"

#include <QAction>
#include <QCheckBox>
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
    explicit Emulator(const QString &link, const QStringList &options = {})
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
            while (process.canReadLine()) {
                const QJsonObject line = QJsonDocument::fromJson(process.readLine()).object();
                if (line.contains(u"ready"))
                    settings = line.value(u"ready").toString();
                else {
                    registers << line.value(u"register").toString();
                    rows = ledterm::test::rowsOf(line);
                }
            }
        });
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(LEDEMU_PATH),
                      QStringList{QStringLiteral("--text"), QStringLiteral("--state"), QStringLiteral("--link"), link}
                          + options);
    }
    ~Emulator() { stop(); }
    bool ready()
    {
        return process.waitForStarted(5000) && QTest::qWaitFor([this] { return !settings.isEmpty(); }, 5000);
    }
    // As a person stops it (Ctrl+C); it removes its link on the way out.
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        process.waitForFinished(5000);
    }

    QProcess process;
    QString settings;
    QStringList registers;
    QStringList rows; // what the matrix shows after the last write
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
        m_app->orientation().setWay(ModuleWay::Normal);
        for (const char *name : {"reconnectRestoresDisplay", "reconnect"})
            action(name)->setChecked(false);
        m_app.reset();
    }

    void reopensTheSameLinkWhenTheDeviceComesBack_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QStringList>("sentByItself"); // what the new device gets before a click
        QTest::newRow("port only") << false << QStringList{};
        QTest::newRow("and the display") << true << QStringList{"TEST", "DECODE", "SCANLIMIT", "INTENSITY", "SHUTDOWN",
                                                                "D1",   "D2",     "D3",        "D4",        "D5",
                                                                "D6",   "D7",     "D8"};
    }
    void reopensTheSameLinkWhenTheDeviceComesBack()
    {
        QFETCH(bool, restore);
        QFETCH(QStringList, sentByItself);
        // Chosen in the status line's menu, as the user does.
        std::unique_ptr<QMenu> menu(m_app->reconnect().makeMenu());
        QVERIFY(menu->actions().contains(action("reconnect")));
        QCOMPARE(action("reconnectRestoresDisplay")->isEnabled(), false);
        action("reconnect")->trigger();
        if (restore)
            action("reconnectRestoresDisplay")->trigger();

        auto first = std::make_unique<Emulator>(m_link);
        QVERIFY(first->ready());
        const QString settings = first->settings;
        QVERIFY(open(settings));
        first->stop();
        QTRY_COMPARE_WITH_TIMEOUT(status(), settings + QStringLiteral(" : SPOJENÍ PŘERUŠENO, ČEKÁM NA PŘIPOJENÍ"),
                                  5000);
        QVERIFY(m_app->reconnect().isWatching());
        QTest::qWait(2 * Reconnect::watchMs); // nothing there yet: it goes on waiting
        QCOMPARE(status(), settings + QStringLiteral(" : SPOJENÍ PŘERUŠENO, ČEKÁM NA PŘIPOJENÍ"));

        // Drawn meanwhile, on a module turned a quarter: what comes back shows the grid as drawn.
        for (const auto &[c, r] : QList<QPair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {5, 6}, {8, 8}})
            m_app->window().findChild<QCheckBox *>(cellName(c, r))->setChecked(true);
        const ModuleWay way = ModuleWay::Cw90;
        m_app->orientation().setWay(way);
        Emulator second(m_link, {QStringLiteral("--orientation"), moduleWayName(way)});
        QVERIFY(second.ready());
        QTRY_COMPARE_WITH_TIMEOUT(status(), settings + QStringLiteral(" : OTEVŘEN"), 5000);
        QVERIFY(!m_app->reconnect().isWatching());
        QTRY_COMPARE_WITH_TIMEOUT(second.registers, sentByItself, 15000);
        if (restore) {
            QCOMPARE(second.rows, ledterm::test::rowsOf(m_app->window().grid().pattern()));
            // Told as F6 then F5 tell it: the way before the pattern's bytes, both ends, and
            // no warning of a display left off (the preparation lights it).
            QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("Obrazec odeslán")), 5000);
            const QString text = log();
            const qsizetype reopened = text.lastIndexOf(QStringLiteral("port otevřen"));
            const qsizetype wayNote = text.indexOf(QStringLiteral("natočení modulu: ") + moduleWayCaption(way),
                                                   reopened);
            QVERIFY2(wayNote > reopened, qPrintable(text));
            QVERIFY2(wayNote < text.indexOf(QStringLiteral("[Odeslat obrazec do displeje]")), qPrintable(text));
            QVERIFY2(text.indexOf(QStringLiteral("Displej připraven"), reopened) > 0, qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("Displej je vypnutý")), qPrintable(text));
        }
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
    QString log() const { return m_app->log().log().text(); }
    QString status() const { return m_app->window().findChild<QLineEdit *>("Text2")->text(); }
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
