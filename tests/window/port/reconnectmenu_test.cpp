#include "app/assembly.h"
#include "recordingcomlink.h"
#include "window/port/reconnect.h"
#include "window/terminal.h"
#include "xinput.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;
using ledterm::test::RecordingComLink;
using ledterm::test::xdotool;

// "Po odpojení připojit znovu" reached as a person reaches it: a real right-click on the
// status line, then a real click on the entry; remembered for the next start.
class ReconnectMenuTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void aRightClickOnTheStatusLineTurnsItOn()
    {
        RecordingComLink link;
        {
            Assembly app(link);
            Terminal &window = app.window();
            QVERIFY(ledterm::test::showForRealInput(&window));
            auto *status = window.findChild<QLineEdit *>("Text2");
            auto *on = app.reconnect().findChild<QAction *>("reconnect");
            QVERIFY(on);
            QVERIFY(!on->isChecked()); // off by default
            xdotool(ledterm::test::clickAt(status).replace(QStringLiteral("click 1"), QStringLiteral("click 3")));
            QMenu *menu = nullptr;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    menu = window.findChild<QMenu *>("StatusLineMenu");
                    return menu && menu->isVisible();
                },
                10000));
            const QPoint entry = menu->mapToGlobal(menu->actionGeometry(on).center());
            xdotool(QStringLiteral("xdotool mousemove %1 %2 sleep 0.2 click 1").arg(entry.x()).arg(entry.y()));
            QTRY_VERIFY_WITH_TIMEOUT(on->isChecked(), 10000);
        }
        // The next start finds it on.
        Assembly again(link);
        auto *on = again.reconnect().findChild<QAction *>("reconnect");
        QVERIFY(on && on->isChecked());
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(ReconnectMenuTest)
#include "reconnectmenu_test.moc"
