#include "app/assembly.h"
#include "files/openedsettings.h"
#include "window/terminal.h"
#include "recordingcomlink.h"
#include "xinput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace ledterm;
using ledterm::test::clickAt;
using ledterm::test::RecordingComLink;
using ledterm::test::xdotool;

// The settings box's suggestion list is a popup; a click beside it closes it and must
// still reach what it was aimed at. Real X input, under Xvfb: a popup grabs the pointer,
// which QTest's clicks pass by.
class SuggestionClickTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void aClickOnOpenWhileTheListShowsOpens_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("listShows");
        // Typed to the letter, the one suggestion goes away: nothing stands over the button.
        QTest::newRow("the whole of a suggestion") << "/dev/ttyUSB0:2400,N,8,1" << QString() << false;
        QTest::newRow("part of one") << "/dev/ttyUSB0:24" << QString() << true;
        // The demo's long path, opened before: "… naposledy otevřený" is far wider than the box.
        QTest::newRow("part of a long one opened before")
            << "/tmp/led-matrix-terminal-AbCdEf/ledmatrix:24"
            << "/tmp/led-matrix-terminal-AbCdEf/ledmatrix:2400,N,8,1" << true;
    }
    void aClickOnOpenWhileTheListShowsOpens()
    {
        QFETCH(QString, typed);
        QFETCH(QString, remembered);
        QFETCH(bool, listShows);
        rememberOpenedSettings(remembered);
        RecordingComLink link;
        Assembly app(link);
        Terminal &window = app.window();
        app.setPortLister([] {
            return QList<PortSuggestion>{{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART")}};
        });
        QVERIFY(ledterm::test::showForRealInput(&window));
        auto *box = window.findChild<QLineEdit *>("Text1");
        auto *status = window.findChild<QLineEdit *>("Text2");

        xdotool(clickAt(box) + "; xdotool key ctrl+a; xdotool type --delay 20 '" + typed + "'");
        QTRY_COMPARE_WITH_TIMEOUT(box->text(), typed, 10000);
        // The suggestions are made at the first key typed.
        auto *completer = window.findChild<QCompleter *>();
        QVERIFY(completer);
        QAbstractItemView *popup = completer->popup();
        auto *open = window.findChild<QPushButton *>("Command8");
        const QRect button(open->mapToGlobal(QPoint(0, 0)), open->size());
        if (listShows) {
            QTRY_VERIFY(popup->isVisible());
            // The list, wide enough for the entry or cut in the middle, covers none of the
            // window's buttons: the click aimed at the button's middle lands there.
            const QRect list(popup->window()->geometry());
            QCOMPARE_GT(list.width(), box->width());
            for (const QPushButton *other : window.findChildren<QPushButton *>())
                QVERIFY2(!list.intersects(QRect(other->mapToGlobal(QPoint(0, 0)), other->size())),
                         qPrintable(other->text()));
        } else {
            QTest::qWait(300); // the last key's list would show by now
            QVERIFY(!popup->isVisible());
        }
        xdotool(QStringLiteral("xdotool mousemove %1 %2 click 1").arg(button.center().x()).arg(button.center().y()));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), typed + QStringLiteral(" : OTEVŘEN"), 5000);
        QVERIFY(!popup->isVisible());
        QCOMPARE(link.calls.first(), QStringLiteral("OPENCOM ") + typed);
        QCOMPARE(link.calls.count(QStringLiteral("OPENCOM ") + typed), 1); // one click, one open
    }

    // The pointer resting on the settings box or the status line shows the whole text in a
    // tool tip while the box cuts it (the demo's path), and none while it fits; the status
    // line keeps the verdict in view.
    void theWholeTextShowsOnHover_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("tip");
        const QString demo = QStringLiteral("/tmp/led-matrix-terminal-AbCdEf/ledmatrix:2400,N,8,1");
        QTest::newRow("settings box, long") << "Text1" << demo << true;
        QTest::newRow("settings box, short") << "Text1"
                                             << "COM1:2400,N,8,1" << false;
        QTest::newRow("status line, long") << "Text2" << demo << true;
    }
    void theWholeTextShowsOnHover()
    {
        QFETCH(QString, box);
        QFETCH(QString, settings);
        QFETCH(bool, tip);
        RecordingComLink link;
        Assembly app(link);
        Terminal &window = app.window();
        app.setPortLister([] { return QList<PortSuggestion>{}; });
        QVERIFY(ledterm::test::showForRealInput(&window));
        auto *settingsBox = window.findChild<QLineEdit *>("Text1");
        auto *status = window.findChild<QLineEdit *>("Text2");
        settingsBox->setText(settings);
        window.findChild<QPushButton *>("Command8")->click();
        QTRY_COMPARE(status->text(), settings + QStringLiteral(" : OTEVŘEN"));
        auto *hovered = window.findChild<QLineEdit *>(box);
        const QString whole = hovered->text();
        xdotool(QStringLiteral("xdotool mousemove %1 %2")
                    .arg(hovered->mapToGlobal(hovered->rect().center()).x())
                    .arg(hovered->mapToGlobal(hovered->rect().center()).y()));
        const auto tipShown = [] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() == u"qtooltip_label" && top->isVisible())
                    return qobject_cast<QLabel *>(top)->text();
            }
            return QString();
        };
        if (tip) {
            QTRY_COMPARE_WITH_TIMEOUT(tipShown(), whole, 5000);
        } else {
            QTest::qWait(1500); // a tool tip comes after 700 ms
            QCOMPARE(tipShown(), QString());
        }
        xdotool(QStringLiteral("xdotool mousemove 900 700"));
        QTRY_COMPARE(tipShown(), QString());
    }

private:
    QTemporaryDir m_config; // the open remembers its text: not in the user's settings
};

QTEST_MAIN(SuggestionClickTest)
#include "suggestionclick_test.moc"
