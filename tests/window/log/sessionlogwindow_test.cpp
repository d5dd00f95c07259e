#include "window/log/sessionlogcontroller.h"
#include "window/log/sessionlogwindow.h"
#include "window/notice.h"
#include "app/assembly.h"
#include "window/terminal.h"
#include "monitor/sessionlog.h"
#include "recordedassembly.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace ledterm;
using ledterm::test::RecordedAssembly;
using ledterm::test::RecordedAssemblyTest;
using ledterm::test::RecordingComLink;

// The session log as the window keeps it: what its handlers send and receive, the log
// window's buttons and send line, and the receive box's menu.
class SessionLogWindowTest : public RecordedAssemblyTest {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        makeAssembly();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_controller = m_window->findChild<SessionLogController *>();
        QVERIFY(m_controller);
        m_controller->setFileChooser([this](QWidget *, const QString &, const QString &) { return m_path; });
        m_window->controls().settings->setText(QStringLiteral("COM1:2400,N,8,1"));
        m_window->controls().openPort->click();
    }

    // The user typed a lone 1 and Enter, then clicked "VYPNOUT LED": the matrix shows
    // column 1 lit, not dark. The log says why.
    void theLogShowsWhyALoneEntryThenAllLedsOffLeavesALed()
    {
        type("1");
        m_window->controls().allLedsOff->click();
        const QStringList got = logLines();
        QCOMPARE(got.size(), 1 + 1 + 16);
        QCOMPARE(got[1], QStringLiteral("→ 1 (0x01)  [ZADÁNÍ HODNOTY]  adresa"));
        QCOMPARE(got[2], QStringLiteral("→ 1 (0x01)  [VYPNOUT LED]  data k adrese 1 z [ZADÁNÍ HODNOTY] ⇒ sloupec 1 = 1 "
                                        "(00000001) – páry posunuty"));
        QCOMPARE(got[4], QStringLiteral("→ 2 (0x02)  [VYPNOUT LED]  data k adrese 0 ⇒ no-op – páry posunuty"));
        QCOMPARE(got.back(), QStringLiteral("→ 0 (0x00)  [VYPNOUT LED]  adresa, čeká na data"));
        // Two entries typed make one pair, and the clicks' own pairs are whole.
        m_window->controls().closePort->click();
        m_window->controls().openPort->click();
        type("3");
        type("24");
        m_window->controls().displayOn->click();
        QCOMPARE(logLines().mid(got.size() + 2),
                 QStringList({"→ 3 (0x03)  [ZADÁNÍ HODNOTY]  adresa",
                              "→ 24 (0x18)  [ZADÁNÍ HODNOTY]  data k adrese 3 ⇒ sloupec 3 = 24 (00011000)",
                              "→ 12 (0x0C)  [DISPLEJ ZAP]  adresa",
                              "→ 1 (0x01)  [DISPLEJ ZAP]  data k adrese 12 ⇒ vypnutí: 1 (displej zapnut)"}));
    }

    // A write per turn at the pace, paced by timers: no blocking pause at all.
    void theSendLineSendsAWriteAtATimeAtThePace()
    {
        m_app->pace().setMs(5);
        m_controller->openWindow();
        QLineEdit *line = m_controller->window()->sendLine();
        m_link->calls.clear();
        line->setFocus();
        QTest::keyClicks(line, "11 7 $0C 0b1");
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(message(), QStringLiteral("Odesláno 4 z 4 bajtů."));
        QCOMPARE(m_link->calls, QStringList({"SENDBYTE 11", "SENDBYTE 7", "SENDBYTE 12", "SENDBYTE 1"}));
        QCOMPARE(logLines().mid(1),
                 QStringList({"→ 11 (0x0B)  [Odeslat]  adresa",
                              "→ 7 (0x07)  [Odeslat]  data k adrese 11 ⇒ počet sloupců: 7 (sloupce 1–8)",
                              "→ 12 (0x0C)  [Odeslat]  adresa",
                              "→ 1 (0x01)  [Odeslat]  data k adrese 12 ⇒ vypnutí: 1 (displej zapnut)"}));
        QCOMPARE(line->text(), QString());
        QTest::keyClick(line, Qt::Key_Up);
        QCOMPARE(line->text(), QStringLiteral("11 7 $0C 0b1"));
        QTest::keyClick(line, Qt::Key_Down);
        QCOMPARE(line->text(), QString());

        // A token that is no byte is pointed at, and nothing goes.
        m_link->calls.clear();
        QTest::keyClicks(line, "1 2 0x1G 4");
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(m_link->calls, QStringList());
        QCOMPARE(line->text(), QStringLiteral("1 2 0x1G 4"));
        QCOMPARE(line->selectedText(), QStringLiteral("0x1G"));
        QVERIFY2(message().startsWith(QStringLiteral("„0x1G“ (3. údaj, znak 5) není bajt")), qPrintable(message()));
        // A pasted NUL is shown, and the message goes on past it.
        line->setText(QStringLiteral("1 4") + QChar(0) + QStringLiteral("x"));
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY2(message().startsWith(QStringLiteral("„4\uFFFDx“ (2. údaj, znak 3) není bajt: pište")),
                 qPrintable(message()));
        // The message goes once a good line is sent; this one is an address alone, and
        // the end says so.
        line->setText(QStringLiteral("0"));
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(m_link->calls, QStringList({"SENDBYTE 0"}));
        QTRY_COMPARE(message(),
                     QStringLiteral("Odesláno 1 z 1 bajtu; řádek skončil adresou: čeká se na data k adrese 0."));
    }

    void savesTheLogAsShownInUtf8()
    {
        m_window->controls().displayOff->click();
        m_path = m_dir.filePath(QStringLiteral("zaznam.txt"));
        m_controller->openWindow();
        m_controller->window()->findChild<QPushButton *>("save")->click();
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(file.readAll());
        // The log as it was, and after it the note that tells the save.
        QCOMPARE(m_controller->log().text().left(saved.size()), saved);
        QCOMPARE(logLines().mid(3), QStringList({message()}));
        QStringList lines = saved.split(u'\n');
        QCOMPARE(lines.size(), 4); // three entries, each ended
        QCOMPARE(lines[2].mid(14),
                 QStringLiteral("→ 0 (0x00)  [DISPLEJ VYP]  data k adrese 12 ⇒ vypnutí: 0 (displej vypnut)"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  port otevřen: COM1:2400,N,8,1$"))
                    .match(lines[0])
                    .hasMatch());
        QVERIFY(message().contains(m_path));
    }

    // A file that cannot be written is said in the window it was asked for from; the log
    // stays as it was but for the one note that tells it.
    void aPathThatCannotBeWrittenIsSaidInTheWindow_data()
    {
        QTest::addColumn<bool>("receivedText");
        QTest::newRow("the log") << false;
        QTest::newRow("the receive box's text") << true;
    }
    void aPathThatCannotBeWrittenIsSaidInTheWindow()
    {
        QFETCH(bool, receivedText);
        QFile blocker(m_dir.filePath(QStringLiteral("soubor")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_path = blocker.fileName() + QStringLiteral("/zaznam.txt"); // a directory that is a file
        const int entries = m_controller->log().size();
        if (receivedText) {
            QVERIFY(!m_controller->window()->isVisible());
            trigger(QStringLiteral("Uložit přijatý text…"));
        } else {
            m_controller->openWindow();
            m_controller->window()->findChild<QPushButton *>("save")->click();
        }
        // The receive box is in the main window: its error is told there, and the log
        // window stays as it was.
        QCOMPARE(m_controller->window()->isVisible(), !receivedText);
        const Notice &notice = receivedText ? m_window->notice() : m_controller->window()->notice();
        const QString said = notice.text();
        // Why in Czech; the system's own words under it.
        QVERIFY2(said.endsWith(QStringLiteral("nelze uložit do „%1“: složka neexistuje").arg(m_path)),
                 qPrintable(said));
        QCOMPARE(notice.label()->text(), said + QStringLiteral("\n(") + qt_error_string(ENOTDIR) + u')');
        QVERIFY(!QFile::exists(m_path));
        // In the log once, as a note, and nothing else added.
        QCOMPARE(logLines().mid(entries), QStringList({said}));

        // A save that works says so, and the old error's detail goes with it.
        m_path = m_dir.filePath(QStringLiteral("zaznam.txt"));
        if (receivedText)
            trigger(QStringLiteral("Uložit přijatý text…"));
        else
            m_controller->window()->findChild<QPushButton *>("save")->click();
        QVERIFY2(notice.text().startsWith(receivedText ? u"Přijatý text uložen" : u"Záznam uložen"),
                 qPrintable(notice.text()));
        QCOMPARE(notice.label()->text(), notice.text());
        QCOMPARE(logLines().size(), entries + 2);
    }

    // A message (a file error, a save done) must not move what the user aims at: a click
    // meant for "Uložit…" hit beside it once a message wrapped to a second line. Nor may a
    // notice of one or two lines cover the buttons or the send line.
    void theButtonsStayWhereTheyAreWhenAMessageShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("clear"); // of every control
        QTest::newRow("one line") << QStringLiteral("Záznam uložen do „/tmp/zaznam.txt“ (12 záznamů)") << true;
        QTest::newRow("long enough to wrap")
            << QStringLiteral("Záznam nelze uložit do „%1/zaznam-komunikace.txt“: na disku není místo")
                   .arg(QString(30, u'x') + QStringLiteral("/slozka").repeated(6))
            << true;
        QTest::newRow("longer than two lines") << QStringLiteral("slovo ").repeated(100) << false;
    }
    void theButtonsStayWhereTheyAreWhenAMessageShows()
    {
        QFETCH(QString, text);
        QFETCH(bool, clear);
        m_controller->openWindow();
        SessionLogWindow *w = m_controller->window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const auto places = [w] {
            QList<QRect> out;
            for (const char *name : {"save", "copy", "clear", "send", "sendLine"}) {
                const auto *control = w->findChild<QWidget *>(name);
                out << QRect(control->mapTo(w, QPoint()), control->size());
            }
            return out;
        };
        const QList<QRect> before = places();
        w->tell(Notice::Kind::Error, text);
        QTest::qWait(50); // the layout is redone from the event queue
        const auto *frame = w->findChild<QFrame *>(QStringLiteral("notice"));
        QVERIFY(frame && frame->isVisible());
        QCOMPARE(places(), before);
        if (clear) {
            for (const QRect &control : before)
                QVERIFY2(!frame->geometry().intersects(control), qPrintable(QStringLiteral("%1 over %2,%3 %4x%5")
                                                                                .arg(frame->geometry().top())
                                                                                .arg(control.x())
                                                                                .arg(control.y())
                                                                                .arg(control.width())
                                                                                .arg(control.height())));
        }
        w->tell(Notice::Kind::Error, QString());
        QTest::qWait(50);
        QVERIFY(!frame->isVisible());
        QCOMPARE(places(), before);
    }

    void theReceiveBoxMenuHasTheStandardEntriesAndOurs()
    {
        m_link->receive("Zkou\x9a"
                        "ka \x8e\r"); // š and Ž in code page 1250
        QTRY_COMPARE(m_window->controls().received->toPlainText(), QStringLiteral("Zkouška Ž\n"));
        std::unique_ptr<QMenu> menu(m_controller->receiveBoxMenu({5, 5}));
        QStringList names;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                names << (a->objectName().isEmpty() ? a->text() : a->objectName());
        QCOMPARE(names,
                 QStringList({"edit-copy", "select-all", "Uložit přijatý text…", "Vymazat", "Záznam komunikace…"}));
        QCOMPARE(menu->actions().back()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));

        m_path = m_dir.filePath(QStringLiteral("prijato.txt"));
        trigger(QStringLiteral("Uložit přijatý text…"));
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Zkou\xc5\xa1ka \xc5\xbd\n"));

        trigger(QStringLiteral("Vymazat"));
        QCOMPARE(m_window->controls().received->toPlainText(), QString());
        trigger(QStringLiteral("Záznam komunikace…"));
        QVERIFY(m_controller->window()->isVisible());
        QCOMPARE(m_controller->window()->windowTitle(), QStringLiteral("Záznam komunikace"));
        QVERIFY(m_controller->window()->isWindow());
    }

    void copiesTheSelectedEntriesAndClears()
    {
        m_window->controls().displayOn->click();
        m_controller->openWindow();
        SessionLogWindow *w = m_controller->window();
        QListView *list = w->list();
        m_controller->log().publish();
        list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Select);
        list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select);
        w->findChild<QPushButton *>("copy")->click();
        QCOMPARE(QApplication::clipboard()->text(),
                 m_controller->log().entryText(0) + u'\n' + m_controller->log().entryText(2) + u'\n');
        w->findChild<QPushButton *>("clear")->click();
        QCOMPARE(m_controller->log().size(), 0);
    }

private:
    void type(const QString &value)
    {
        QPlainTextEdit *entry = m_window->controls().entry;
        entry->setFocus();
        QTest::keyClicks(entry, value);
        QTest::keyClick(entry, Qt::Key_Return);
    }
    QStringList logLines() const
    {
        QStringList out;
        for (int row = 0; row < m_controller->log().size(); ++row)
            out << m_controller->log().entryText(row).mid(14);
        return out;
    }
    QString message() const { return m_controller->window()->notice().text(); }
    void trigger(const QString &entry)
    {
        std::unique_ptr<QMenu> menu(m_controller->receiveBoxMenu({5, 5}));
        for (QAction *a : menu->actions()) {
            if (a->text() == entry) {
                a->trigger();
                return;
            }
        }
        QFAIL(qPrintable("no menu entry " + entry));
    }

    QTemporaryDir m_dir;
    QString m_path;
    SessionLogController *m_controller = nullptr;
};

QTEST_MAIN(SessionLogWindowTest)
#include "sessionlogwindow_test.moc"
