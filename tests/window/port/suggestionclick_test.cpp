#include "app/assembly.h"
#include "window/terminal.h"
#include "recordingcomlink.h"
#include "xinput.h"

#include <QAbstractItemView>
#include <QCompleter>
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
        QTest::newRow("the whole of a suggestion") << "/dev/ttyUSB0:2400,N,8,1";
        QTest::newRow("part of one") << "/dev/ttyUSB0:24";
    }
    void aClickOnOpenWhileTheListShowsOpens()
    {
        QFETCH(QString, typed);
        RecordingComLink link;
        Assembly app(link);
        Terminal &window = app.window();
        app.setPortLister([] { return QList<PortSuggestion>{{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART")}}; });
        QVERIFY(ledterm::test::showForRealInput(&window));
        auto *box = window.findChild<QLineEdit *>("Text1");
        auto *status = window.findChild<QLineEdit *>("Text2");
        QAbstractItemView *popup = window.findChild<QCompleter *>()->popup();

        xdotool(clickAt(box) + "; xdotool key ctrl+a; xdotool type --delay 20 '" + typed + "'");
        QTRY_COMPARE_WITH_TIMEOUT(box->text(), typed, 10000);
        QTRY_VERIFY(popup->isVisible());

        // The list, wide enough for the adapter's name, covers the button's lower part: the
        // click goes where a person aims, at the part still in sight.
        auto *open = window.findChild<QPushButton *>("Command8");
        const QRect button(open->mapToGlobal(QPoint(0, 0)), open->size());
        const QRect list(popup->window()->geometry());
        const int visibleBottom = list.intersects(button) ? std::min(button.bottom(), list.top() - 1) : button.bottom();
        QVERIFY(visibleBottom - button.top() >= 4);
        const QPoint aim(button.center().x(), (button.top() + visibleBottom) / 2);
        QVERIFY(!list.contains(aim));
        xdotool(QStringLiteral("xdotool mousemove %1 %2 click 1").arg(aim.x()).arg(aim.y()));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), typed + QStringLiteral(" : OTEVŘEN"), 5000);
        QVERIFY(!popup->isVisible());
        QCOMPARE(link.calls.first(), QStringLiteral("OPENCOM ") + typed);
        QCOMPARE(link.calls.count(QStringLiteral("OPENCOM ") + typed), 1); // one click, one open
    }

private:
    QTemporaryDir m_config; // the open remembers its text: not in the user's settings
};

QTEST_MAIN(SuggestionClickTest)
#include "suggestionclick_test.moc"
