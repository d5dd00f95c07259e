#include "app/assembly.h"
#include "monitor/sessionlog.h"
#include "window/anim/animationcontroller.h"
#include "window/controls.h"
#include "window/grid/gridmenu.h"
#include "window/log/sessionlogcontroller.h"
#include "window/notice.h"
#include "window/terminal.h"
#include "recordingcomlink.h"
#include "xinput.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;
using ledterm::test::clickAt;
using ledterm::test::RecordingComLink;
using ledterm::test::xdotool;

// What the windows tell the user, as a person meets it: an error stays until the next key
// or click and at least its least time, a result goes by itself, and neither covers the
// grid's heading.
class NoticeXTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_app = std::make_unique<Assembly>(m_link);
        QVERIFY(ledterm::test::showForRealInput(&m_app->window()));
    }
    void cleanup() { m_app.reset(); }

    // Ctrl+Shift+S into a folder that is not there: the error is still shown after 8 s,
    // and goes with the click that follows, which reaches the cell beneath as ever.
    void aFailedSaveStaysUntilTheNextClick()
    {
        Terminal &window = m_app->window();
        const QString path = m_dir.filePath(QStringLiteral("missing/a.txt"));
        m_app->grid().setFileChoosers([](QWidget *, const QString &, const QString &) { return QString(); },
                                      [&path](QWidget *, const QString &, const QString &) { return path; });
        QElapsedTimer shown; // from the moment the notice was shown
        connect(&window.notice(), &Notice::noted, this, [&shown] { shown.start(); });
        xdotool(clickAt(window.findChild<QCheckBox *>(cellName(4, 4))) + QStringLiteral("; xdotool key ctrl+shift+s"));
        QTRY_VERIFY(window.notice().text().startsWith(u"Uložit obrazec: a.txt: soubor nelze zapsat"));
        const QString said = window.notice().text();

        // Off the window, so the grid stays in sight, and in the session log as a note.
        const auto *frame = window.findChild<QFrame *>(QStringLiteral("notice"));
        QVERIFY(frame && frame->isVisible());
        QVERIFY2(!frame->frameGeometry().intersects(window.frameGeometry()), qPrintable(placing(frame, &window)));
        QVERIFY2(m_app->log().log().text().contains(said), qPrintable(m_app->log().log().text()));

        QTest::qWait(Notice::errorMs + 500);
        QCOMPARE(window.notice().text(), said);
        QVERIFY(frame->isVisible());

        auto *cell = window.findChild<QCheckBox *>(cellName(2, 7));
        xdotool(clickAt(cell));
        QTRY_COMPARE(window.notice().text(), QString());
        QVERIFY(!frame->isVisible());
        QTRY_VERIFY(cell->isChecked());
        QVERIFY(shown.elapsed() >= Notice::errorMs);
    }

    // With the window at the screen's foot the notice stands above it, on the screen, and
    // goes along when the window moves; a window minimised takes it away.
    void theNoticeKeepsOffTheWindowWhereverItStands()
    {
        Terminal &window = m_app->window();
        const QRect screen = window.screen()->availableGeometry();
        window.findChild<QPushButton *>("Command9")->click(); // the port stays closed
        window.move(screen.left(), screen.bottom() - window.frameGeometry().height() + 1);
        QTRY_COMPARE(window.frameGeometry().bottom(), screen.bottom());
        xdotool(QStringLiteral("xdotool key F5"));
        QTRY_VERIFY(window.notice().text().contains(u"port není otevřen"));
        const auto *frame = window.findChild<QFrame *>(QStringLiteral("notice"));
        QTRY_VERIFY(frame->isVisible());
        QVERIFY2(frame->frameGeometry().bottom() < window.frameGeometry().top(), qPrintable(placing(frame, &window)));
        QVERIFY2(screen.contains(frame->frameGeometry()), qPrintable(placing(frame, &window)));

        // Moved up (the tests run without a window manager, so there is no title bar to drag).
        window.move(window.pos() - QPoint(0, 300));
        QTRY_VERIFY(window.frameGeometry().bottom() < screen.bottom() - 200);
        QTRY_VERIFY2(frame->frameGeometry().top() > window.frameGeometry().bottom(),
                     qPrintable(placing(frame, &window)));
        QTRY_VERIFY2(!frame->frameGeometry().intersects(window.frameGeometry()), qPrintable(placing(frame, &window)));

        window.showMinimized();
        QTRY_VERIFY(!frame->isVisible());
    }

    // A key pressed while an error's least time runs does not cut it short; it goes once
    // that time is over.
    void anEarlyKeyWaitsForTheLeastTime()
    {
        Terminal &window = m_app->window();
        window.findChild<QPushButton *>("Command9")->click(); // the port stays closed
        QElapsedTimer shown;
        connect(&window.notice(), &Notice::noted, this, [&shown] { shown.start(); });
        xdotool(clickAt(window.findChild<QCheckBox *>(cellName(4, 4))) + QStringLiteral("; xdotool key F5"));
        QTRY_VERIFY(window.notice().text().contains(u"port není otevřen"));
        xdotool(QStringLiteral("sleep 1; xdotool key shift"));
        QTest::qWait(3000);
        QVERIFY(!window.notice().text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(window.notice().text().isEmpty(), Notice::errorMs + 5000);
        QVERIFY2(shown.elapsed() >= Notice::errorMs, qPrintable(QString::number(shown.elapsed())));
    }

    // A result in the animation window goes by itself, after no less than its time.
    void aResultGoesByItself()
    {
        m_app->animation().openWindow();
        AnimationWindow *w = m_app->animation().window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QElapsedTimer shown;
        connect(&w->notice(), &Notice::noted, this, [&shown] { shown.start(); });
        xdotool(clickAt(w->findChild<QPushButton *>("copyC")));
        QTRY_VERIFY(w->message().contains(u"Pole C"));
        QTRY_VERIFY_WITH_TIMEOUT(w->message().isEmpty(), Notice::resultMs + 5000);
        QVERIFY2(shown.elapsed() >= Notice::resultMs, qPrintable(QString::number(shown.elapsed())));
        QVERIFY(m_app->log().log().text().contains(u"Pole C je ve schránce."));
    }

private:
    static QString placing(const QWidget *notice, const QWidget *window)
    {
        const auto text = [](const QRect &r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        return QStringLiteral("notice at %1, window at %2")
            .arg(text(notice->frameGeometry()), text(window->frameGeometry()));
    }

    QTemporaryDir m_dir;
    RecordingComLink m_link;
    std::unique_ptr<Assembly> m_app;
};

QTEST_MAIN(NoticeXTest)
#include "notice_x_test.moc"
