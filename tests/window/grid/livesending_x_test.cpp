#include "app/assembly.h"
#include "gate/pause.h"
#include "serial/qserialcomlink.h"
#include "show/devicesession.h"
#include "window/controls.h"
#include "window/grid/gridmenu.h"
#include "window/terminal.h"
#include "emulatorstream.h"
#include "xinput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace ledterm;
using ledterm::test::rowsOf;

// Live sending is the session's live lane: the grid's check mark shows the lane as it is, to
// the eye and to a screen reader (read through AT-SPI in the grid's menu opened by a real
// right-click), also when the session stops the lane; keys and clicks are real X input, the
// far end the emulator on a real serial port.
class LiveSendingTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_emulator.start());
        m_app = std::make_unique<Assembly>(m_link);
        m_window = &m_app->window();
        QVERIFY(ledterm::test::showForRealInput(m_window));
        m_window->findChild<QLineEdit *>("Text1")->setText(m_emulator.settings);
        m_window->findChild<QPushButton *>("Command8")->click();
        QCOMPARE(m_window->findChild<QLineEdit *>("Text2")->text(), m_emulator.settings + QStringLiteral(" : OTEVŘEN"));
        ledterm::test::xdotool(QStringLiteral("xdotool key F6"));
        QTRY_COMPARE_WITH_TIMEOUT(m_emulator.writes.size(), size_t(5), 10000);
    }
    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
        QVERIFY(m_emulator.stop());
    }

    void theCheckMarkFollowsTheSessionsLiveLane()
    {
        QAction *live = m_app->grid().actions().liveSending;
        QCOMPARE(readerSays(), QStringLiteral("unchecked"));
        ledterm::test::xdotool(QStringLiteral("xdotool key F7"));
        QTRY_VERIFY(m_app->session().live().enabled());
        QVERIFY(live->isChecked());
        QCOMPARE(readerSays(), QStringLiteral("checked"));
        // The eight columns the device was not sent since the port opened.
        QTRY_COMPARE_WITH_TIMEOUT(m_emulator.writes.size(), size_t(5 + 8), 15000);

        m_app->session().stop(Lane::Live);
        QVERIFY(!live->isChecked());
        QCOMPARE(readerSays(), QStringLiteral("unchecked"));
        // Off indeed: a click on a cell changes the grid and sends nothing.
        ledterm::test::xdotool(ledterm::test::clickAt(cell(3, 3)));
        QTRY_VERIFY(cell(3, 3)->isChecked());
        QTest::qWait(1500); // more than two pairs at the pace
        QCOMPARE(m_emulator.writes.size(), size_t(5 + 8));

        // One press turns it on again, not off as a check mark left behind would; the
        // column clicked meanwhile goes.
        ledterm::test::xdotool(QStringLiteral("xdotool key F7"));
        QTRY_VERIFY(m_app->session().live().enabled());
        QVERIFY(live->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(m_emulator.writes.size(), size_t(5 + 8 + 1), 10000);
        QCOMPARE(rowsOf(m_emulator.writes.back()), rowsOf(m_window->grid().pattern()));
        QCOMPARE(readerSays(), QStringLiteral("checked"));
    }

private:
    QCheckBox *cell(int c, int r) const { return m_window->findChild<QCheckBox *>(cellName(c, r)); }

    // "checked" or "unchecked" as a screen reader finds "Odesílat změny hned" in the grid's
    // menu, which a real right-click on a cell opens and Esc closes again.
    QString readerSays()
    {
        QMenu *menu = m_app->grid().menu();
        ledterm::test::xdotool(
            ledterm::test::clickAt(cell(8, 1)).replace(QStringLiteral("click 1"), QStringLiteral("click 3")));
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
            return QStringLiteral("no menu");
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ATSPI_ITEM_STATE), QString::number(QApplication::applicationPid()),
                      QStringLiteral("Odesílat změny hned")});
        // The event loop turns meanwhile: the reader asks this very process.
        (void)QTest::qWaitFor([&reader] { return reader.state() == QProcess::NotRunning; }, 60000);
        const QString said = QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
        ledterm::test::xdotool(QStringLiteral("xdotool key Escape"));
        if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000))
            return QStringLiteral("menu left open");
        return said;
    }

    test::EmulatorStream m_emulator;
    QSerialComLink m_link{pauseHandler};
    std::unique_ptr<Assembly> m_app;
    Terminal *m_window = nullptr;
};

QTEST_MAIN(LiveSendingTest)
#include "livesending_x_test.moc"
