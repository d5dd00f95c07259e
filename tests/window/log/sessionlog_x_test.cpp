#include "window/log/sessionlogcontroller.h"
#include "window/log/sessionlogwindow.h"
#include "bytes.h"
#include "monitor/sessionlog.h"
#include "terminalonpty.h"
#include "xinput.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

using namespace ledterm;
using ledterm::test::bytesOf;
using ledterm::test::clickAt;
using ledterm::test::TerminalOnPty;
using ledterm::test::TerminalOnPtyTest;
using ledterm::test::xdotool;

// The session log as a person reaches it: a right click on the receive box, the entry
// chosen with the mouse, the shortcut pressed in the value entry box, and the send line
// typed on the keyboard, with the bytes arriving on a real pseudo-terminal.
class SessionLogXTest : public TerminalOnPtyTest {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(startTerminal());
        m_controller = m_f->window.findChild<SessionLogController *>();
        QVERIFY(m_controller);
    }

    void aRightClickOnTheReceiveBoxOpensTheLogFromItsMenu()
    {
        const QWidget *box = m_f->window.controls().received;
        const QPoint p = box->mapToGlobal(box->rect().center());
        xdotool(QStringLiteral("xdotool mousemove %1 %2 click 3").arg(p.x()).arg(p.y()));
        QMenu *menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) && menu->isVisible(),
                                 5000);
        QAction *open = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Záznam komunikace…"))
                open = a;
        QVERIFY(open);
        QVERIFY(menu->actionGeometry(open).isValid());
        const QPoint at = menu->mapToGlobal(menu->actionGeometry(open).center());
        xdotool(QStringLiteral("xdotool mousemove %1 %2 click 1").arg(at.x()).arg(at.y()));
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->window()->isVisible(), 5000);
        QVERIFY(QTest::qWaitForWindowExposed(m_controller->window()));
        // Beside the main window, not over it.
        QVERIFY(m_controller->window()->frameGeometry().left() > m_f->window.frameGeometry().left());
    }

    void theShortcutOpensTheLogAndTypesNothingIntoTheEntryBox()
    {
        QPlainTextEdit *entry = m_f->window.controls().entry;
        xdotool(clickAt(entry) + "; xdotool key ctrl+l");
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->window()->isVisible(), 5000);
        QCOMPARE(entry->toPlainText(), QString());
        QVERIFY(m_f->wire->bytes().isEmpty());
    }

    void theSendLineTypedOnTheKeyboard()
    {
        m_controller->openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_controller->window()));
        QLineEdit *line = m_controller->window()->sendLine();
        // A bad token first: nothing goes; then the line fixed and sent, then sent again
        // from the history with Up.
        xdotool(clickAt(line) + "; xdotool type '12 300'; xdotool key Return");
        QTRY_VERIFY_WITH_TIMEOUT(line->hasSelectedText(), 5000);
        QCOMPARE(line->selectedText(), QStringLiteral("300"));
        QCOMPARE(m_f->wire->bytes(), QByteArray());
        xdotool("xdotool key BackSpace; xdotool type '$01'; xdotool key Return; sleep 1; xdotool key Up Return");
        QTRY_VERIFY2_WITH_TIMEOUT(m_f->wire->arrivals().size() >= 4,
                                  qPrintable("wire " + m_f->wire->bytes().toHex() + ", line \"" + line->text() + "\", "
                                             + m_controller->window()->notice().text()),
                                  10000);
        QCOMPARE(m_f->wire->bytes(), bytesOf({12, 1, 12, 1}));
        // The refusal of the bad token is a note of its own, then the four bytes.
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->log().size(), 6, 5000);
        QVERIFY2(m_controller->log().entryText(1).mid(14).startsWith(
                     QStringLiteral("„300“ (2. údaj, znak 4) je víc než 255.")),
                 qPrintable(m_controller->log().entryText(1)));
        QCOMPARE(m_controller->log().entryText(3).mid(14),
                 QStringLiteral("→ 1 (0x01)  [Odeslat]  data k adrese 12 ⇒ vypnutí: 1 (displej zapnut)"));
    }

    // An address left open, typed into the value entry box or ending a line, holds the
    // next line, and the send line says why; the data typed into the box lets it go.
    void aLineWaitsForTheDataOfAnOpenAddressAndSaysWhy_data()
    {
        QTest::addColumn<QString>("entry");     // typed into the value entry box first
        QTest::addColumn<QString>("firstLine"); // sent first on the send line
        QTest::addColumn<QByteArray>("open");   // on the wire then, the last byte an address
        QTest::addColumn<QString>("said");      // once they went
        QTest::newRow("typed by hand") << "11" << QString() << bytesOf({11}) << QString();
        QTest::newRow("a line such as 12 1 11")
            << QString() << "12 1 11" << bytesOf({12, 1, 11})
            << "Odesláno 3 z 3 bajtů; řádek skončil adresou: čeká se na data k adrese 11.";
    }
    void aLineWaitsForTheDataOfAnOpenAddressAndSaysWhy()
    {
        QFETCH(QString, entry);
        QFETCH(QString, firstLine);
        QFETCH(QByteArray, open);
        QFETCH(QString, said);
        m_f->app.pace().setMs(5);
        m_controller->openWindow();
        SessionLogWindow *log = m_controller->window();
        QVERIFY(QTest::qWaitForWindowExposed(log));
        // Both windows in reach, as a person would place them on a small screen.
        const QRect main = m_f->window.frameGeometry();
        const QRect screen = m_f->window.screen()->availableGeometry();
        log->setGeometry(main.right() + 20, main.top() + 40, screen.right() - main.right() - 40, 400);
        QTRY_VERIFY(!log->frameGeometry().intersects(main));
        QLineEdit *line = log->sendLine();
        QPlainTextEdit *box = m_f->window.controls().entry;
        const auto notice = [log] { return log->notice().text().replace(QChar(0xA0), u' '); };
        if (!entry.isEmpty())
            xdotool(clickAt(box) + "; xdotool type " + entry + "; xdotool key Return");
        else
            xdotool(clickAt(line) + "; xdotool type '" + firstLine + "'; xdotool key Return");
        QTRY_COMPARE_WITH_TIMEOUT(m_f->wire->bytes(), open, 5000);
        if (!said.isEmpty())
            QTRY_COMPARE(notice(), said);

        xdotool(clickAt(line) + "; xdotool type '5 5'; xdotool key Return");
        QTRY_COMPARE_WITH_TIMEOUT(
            notice(), QStringLiteral("Odesílání čeká: čeká se na data k adrese 11 (zadejte je v poli hodnoty)."), 5000);
        QVERIFY(line->text().isEmpty()); // taken, and waiting
        QTest::qWait(300);               // sixty times the pace
        QCOMPARE(m_f->wire->bytes(), open);

        xdotool(clickAt(box) + "; xdotool type 7; xdotool key Return");
        QTRY_COMPARE_WITH_TIMEOUT(m_f->wire->bytes(), open + bytesOf({7, 5, 5}), 5000);
        QTRY_COMPARE(notice(), QStringLiteral("Odesláno 2 z 2 bajtů."));
    }

private:
    SessionLogController *m_controller = nullptr;
};

QTEST_MAIN(SessionLogXTest)
#include "sessionlog_x_test.moc"
