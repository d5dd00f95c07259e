#include "window/controls.h"
#include "window/grid/gridmenu.h"
#include "app/assembly.h"
#include "window/terminal.h"
#include "pattern/codeexport.h"
#include "pattern/patternops.h"
#include "window/codemenu.h"
#include "recordedassembly.h"
#include "xinput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cerrno>

#include "patterntostring.h"
#include "window/notice.h"

using namespace ledterm;
using ledterm::test::RecordedAssembly;
using ledterm::test::RecordedAssemblyTest;
using ledterm::test::RecordingComLink;
using ledterm::test::xdotool;

namespace {

QString at(const QWidget *w, QPoint offset = {})
{
    const QPoint p = w->mapToGlobal(w->rect().center() + offset);
    return QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
}

const Pattern letterF = {0xFF, 0x89, 0x09, 0x09, 0x09, 0x01, 0x01, 0x40};

} // namespace

// The grid's tools in the real window on a display of its own, reached with real X input
// where a person reaches them by the mouse; the link records the calls without pausing.
class GridToolsTest : public RecordedAssemblyTest {
    Q_OBJECT
private slots:
    void init()
    {
        makeAssembly();
        QVERIFY(ledterm::test::showForRealInput(m_window));
        m_window->findChild<QPushButton *>("Command8")->click();
        m_link->calls.clear();
        m_tools = m_window->findChild<GridMenu *>();
        QVERIFY(m_tools);
    }

    void rightClickOnTheGridOrItsNumbersOpensTheMenu_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("a cell") << cellName(3, 5);
        QTest::newRow("a column number") << columnNumberName(8);
        QTest::newRow("a row number") << rowNumberName(1);
    }
    void rightClickOnTheGridOrItsNumbersOpensTheMenu()
    {
        QFETCH(QString, control);
        auto *widget = m_window->findChild<QWidget *>(control);
        QMenu *menu = m_tools->menu();
        xdotool(QStringLiteral("xdotool mousemove %1 click 3").arg(at(widget)));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->geometry().contains(widget->mapToGlobal(widget->rect().center()) + QPoint(1, 1)));
        QCOMPARE(captions(menu), QStringList({"Odeslat obrazec do displeje",
                                              "Připravit displej",
                                              "Zastavit odesílání",
                                              "Jas",
                                              "Odesílat změny hned",
                                              "Tempo odesílání",
                                              "Kreslit",
                                              "",
                                              "Invertovat",
                                              "Posunout nahoru",
                                              "Posunout dolů",
                                              "Posunout vlevo",
                                              "Posunout vpravo",
                                              "Otočit o 90° doprava",
                                              "Zrcadlit vodorovně",
                                              "Zrcadlit svisle",
                                              "Vymazat",
                                              "",
                                              "Kopírovat jako",
                                              "Vložit",
                                              "",
                                              "Uložit obrazec…",
                                              "Uložit obrazec jako",
                                              "Otevřít obrazec…",
                                              "Otevřít obrázek…",
                                              "",
                                              "Zpět",
                                              "Znovu",
                                              "",
                                              "Natočení modulu: bez otočení…",
                                              "",
                                              "Animace…"}));
        QStringList levels;
        for (int n = 0; n <= 15; ++n)
            levels << QString::number(n);
        QCOMPARE(captions(m_window->findChild<QMenu *>("BrightnessMenu")), levels);
        QStringList codeForms;
        for (const CodeFormat &format : codeFormats())
            codeForms << format.captionText();
        QCOMPARE(captions(m_window->findChild<QMenu *>("CopyMenu")),
                 QStringList({"čísla", "hex", "pole C", "PICAXE", ""}) + codeForms);
        QStringList saveForms;
        for (const QString &form : codeForms)
            saveForms << form + QStringLiteral("…");
        QCOMPARE(captions(m_window->findChild<QMenu *>("SaveCodeMenu")), saveForms);
        // The drawing tools, a radio group, each with its key beside it; the pencil first on.
        QMenu *draw = m_window->findChild<QMenu *>("DrawMenu");
        QCOMPARE(captions(draw), QStringList({"tužkou", "čáru", "obdélník", "vyplněný obdélník", "vyplnit oblast"}));
        for (QAction *tool : draw->actions()) {
            QVERIFY2(!tool->shortcut().isEmpty() && tool->isCheckable() && tool->actionGroup(),
                     qPrintable(tool->text()));
            QCOMPARE(tool->isChecked(), tool->text() == QStringLiteral("tužkou"));
        }
        QVERIFY(!action("liveSending")->isChecked());
        xdotool(QStringLiteral("xdotool key Escape"));
        QTRY_VERIFY(!menu->isVisible());
    }

    // From the keyboard as a person opens a context menu, with the focus on a cell.
    void theMenuKeysOpenTheMenu_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("Shift+F10") << "shift+F10";
        QTest::newRow("the Menu key") << "Menu";
    }
    void theMenuKeysOpenTheMenu()
    {
        QFETCH(QString, keys);
        auto *cell = m_window->findChild<QCheckBox *>(cellName(4, 6));
        cell->setFocus();
        QTRY_VERIFY(cell->hasFocus());
        const bool checked = cell->isChecked();
        QMenu *menu = m_tools->menu();
        xdotool(QStringLiteral("xdotool key %1").arg(keys));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->geometry().contains(cell->mapToGlobal(cell->rect().center()) + QPoint(1, 1)));
        QCOMPARE(cell->isChecked(), checked);
        xdotool(QStringLiteral("xdotool key Escape"));
        QTRY_VERIFY(!menu->isVisible());
    }

    // "Jas" marks the level the device was last sent, from the port's open on.
    void theBrightnessMenuMarksTheLevelLastSent()
    {
        const auto marked = [this] {
            QStringList out;
            for (const QAction *a : m_window->findChild<QMenu *>("BrightnessMenu")->actions())
                if (a->isChecked())
                    out << a->text();
            return out;
        };
        QCOMPARE(marked(), QStringList());
        // The writes go at the pace, a write per turn of the gate; a level is marked once
        // its write has gone.
        action("brightness12")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(marked(), QStringList({"12"}), 10000);
        action("brightness3")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(marked(), QStringList({"3"}), 10000);
        QCOMPARE(m_link->sent, std::vector<qint16>({10, 12, 10, 3}));
        // Chosen just as the port closes, or once it is closed: nothing is sent, and the
        // mark stays.
        m_window->findChild<QPushButton *>("Command9")->click();
        action("brightness5")->trigger();
        QTRY_VERIFY(m_window->findChild<QLineEdit *>("Text2")->text().endsWith(QStringLiteral(" : ZAVŘEN")));
        action("brightness6")->trigger();
        QTest::qWait(1000);
        QCOMPARE(marked(), QStringList({"3"}));
        QCOMPARE(m_link->sent, std::vector<qint16>({10, 12, 10, 3}));
        // Open again, the device may have been reset meanwhile.
        m_window->findChild<QPushButton *>("Command8")->click();
        QTRY_COMPARE(marked(), QStringList());
        action("brightness0")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(marked(), QStringList({"0"}), 10000);
        // A level set otherwise is marked too: "Připravit displej" sends 7, a pair typed into
        // the value entry box whatever it says (the chip reads the low four bits).
        action("prepareDisplay")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(marked(), QStringList({"7"}), 15000);
        auto *entry = m_window->findChild<QPlainTextEdit *>("Text3");
        for (const char *value : {"10", "27"}) {
            entry->setFocus();
            QTest::keyClicks(entry, QLatin1String(value));
            QTest::keyClick(entry, Qt::Key_Return);
        }
        QTRY_COMPARE_WITH_TIMEOUT(marked(), QStringList({"11"}), 10000);
    }

    // A refusal of an entry clicked in the menu shows once the menu has closed, as the
    // same refusal from its shortcut does.
    void aRefusalChosenFromTheMenuIsShown()
    {
        m_window->findChild<QPushButton *>("Command9")->click();
        m_tools->menu()->ensurePolished();
        auto *cell = m_window->findChild<QWidget *>(cellName(1, 1));
        xdotool(QStringLiteral("xdotool mousemove %1 click 3").arg(at(cell)));
        QTRY_VERIFY(m_tools->menu()->isVisible());
        const QRect entry = m_tools->menu()->actionGeometry(action("sendPattern"));
        const QPoint p = m_tools->menu()->mapToGlobal(entry.center());
        xdotool(QStringLiteral("xdotool mousemove %1 %2 sleep 0.2 click 1").arg(p.x()).arg(p.y()));
        QTRY_VERIFY(!m_tools->menu()->isVisible());
        QTRY_VERIFY2_WITH_TIMEOUT(!m_window->notice().text().isEmpty()
                                      && m_window->notice().text().contains(u"port není otevřen"),
                                  qPrintable(m_window->notice().text()), 5000);
        QTest::qWait(500);
        QVERIFY(!m_window->notice().text().isEmpty()); // and it stays
        QVERIFY(m_link->sent.empty());
    }

    // Chosen with the mouse from the menu as a person would: right-click, then click the entry.
    void anEntryClickedInTheMenuRuns()
    {
        m_tools->menu()->ensurePolished();
        setPattern(letterF);
        auto *cell = m_window->findChild<QWidget *>(cellName(1, 1));
        xdotool(QStringLiteral("xdotool mousemove %1 click 3").arg(at(cell)));
        QTRY_VERIFY(m_tools->menu()->isVisible());
        const QRect entry = m_tools->menu()->actionGeometry(action("invert"));
        const QPoint p = m_tools->menu()->mapToGlobal(entry.center());
        xdotool(QStringLiteral("xdotool mousemove %1 %2 sleep 0.2 click 1").arg(p.x()).arg(p.y()));
        QTRY_COMPARE(pattern(), inverted(letterF));
        QVERIFY(!m_tools->menu()->isVisible());
    }

    void transformsThroughTheWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Pattern>("expected");
        QTest::newRow("Invertovat") << "invert" << inverted(letterF);
        QTest::newRow("Posunout nahoru") << "shiftUp" << shiftedUp(letterF);
        QTest::newRow("Posunout dolů") << "shiftDown" << shiftedDown(letterF);
        QTest::newRow("Posunout vlevo") << "shiftLeft" << shiftedLeft(letterF);
        QTest::newRow("Posunout vpravo") << "shiftRight" << shiftedRight(letterF);
        QTest::newRow("Otočit o 90° doprava") << "rotate" << rotatedClockwise(letterF);
        QTest::newRow("Zrcadlit vodorovně") << "mirrorHorizontally" << mirroredHorizontally(letterF);
        QTest::newRow("Zrcadlit svisle") << "mirrorVertically" << mirroredVertically(letterF);
        QTest::newRow("Vymazat") << "clear" << Pattern{};
    }
    // Through the shortcut shown in the menu, with the focus in the value entry box, which
    // keeps its text: the keys are none a text box needs.
    void transformsThroughTheWindow()
    {
        QFETCH(QString, name);
        QFETCH(Pattern, expected);
        setPattern(letterF);
        auto *entry = m_window->findChild<QPlainTextEdit *>("Text3");
        entry->setFocus();
        QTest::keyClicks(entry, "12");
        QTest::keySequence(entry, action(name)->shortcut());
        QCOMPARE(pattern(), expected);
        QCOMPARE(entry->toPlainText(), QStringLiteral("12"));
        QCOMPARE(m_link->sent, std::vector<qint16>{}); // the port is open, but live sending is off
        // The column boxes follow at the next tick, as designed.
        QTRY_COMPARE(m_window->findChild<QLineEdit *>(columnBoxName(1))->text(), QString::number(expected[0]));
    }

    // Every shortcut reaches its action from each text box, and none is taken by the box;
    // undo and redo, which a text box keeps for itself, are tried on their own. Esc stops
    // sending on the grid alone: elsewhere it keeps its own meaning.
    void everyShortcutWorksAnywhereInTheWindow()
    {
        QList<QAction *> actions;
        for (QAction *a : m_tools->findChildren<QAction *>())
            if (!a->shortcut().isEmpty() && a != action("undo") && a != action("redo") && a != action("stopSending"))
                actions << a;
        QCOMPARE(actions.size(), 24);
        // Not one key twice in the window, the session log's included: a clash fires neither.
        QSet<QKeySequence> keys;
        for (QAction *a : m_window->actions()) {
            for (const QKeySequence &key : a->shortcuts()) {
                QVERIFY2(!keys.contains(key), qPrintable(key.toString()));
                keys.insert(key);
            }
        }
        for (QAction *a : actions)
            QVERIFY2(m_window->actions().contains(a), qPrintable(a->text()));

        m_tools->setFileChoosers([](QWidget *, const QString &, const QString &) { return QString(); },
                                 [](QWidget *, const QString &, const QString &) { return QString(); });
        auto *settings = m_window->findChild<QLineEdit *>("Text1");
        auto *entry = m_window->findChild<QPlainTextEdit *>("Text3");
        for (QWidget *box : {static_cast<QWidget *>(settings), static_cast<QWidget *>(entry)}) {
            box->setFocus();
            for (QAction *a : actions) {
                const QString before = settings->text() + u'|' + entry->toPlainText();
                QSignalSpy triggered(a, &QAction::triggered);
                QTest::keySequence(box, a->shortcut());
                QVERIFY2(triggered.size() == 1, qPrintable(a->text() + " from " + box->objectName()));
                QCOMPARE(settings->text() + u'|' + entry->toPlainText(), before);
            }
        }
        // F7 was pressed twice: live sending is off again.
        QVERIFY(!action("liveSending")->isChecked());
    }

    // The grid from the keyboard by real keys: the arrows move the focus cell to cell and
    // stop at the edges, Home/End go to the row's ends, Page Up/Down to the column's;
    // Shift with an arrow moves the whole picture; Space toggles the cell in focus.
    void theKeyboardMovesAboutTheGrid()
    {
        auto *start = m_window->findChild<QCheckBox *>(cellName(4, 6));
        start->setFocus();
        QTRY_VERIFY(start->hasFocus());
        const auto focusedAt = [this](int column, int row) {
            return m_window->findChild<QCheckBox *>(cellName(column, row))->hasFocus();
        };
        const struct {
            const char *keys;
            int column;
            int row;
        } steps[] = {
            {"Right", 5, 6}, {"Up Up", 5, 4}, {"Left", 4, 4}, {"End", 8, 4},   {"Right", 8, 4}, {"Home", 1, 4},
            {"Left", 1, 4},  {"Next", 1, 8},  {"Down", 1, 8}, {"Prior", 1, 1}, {"Up", 1, 1},
        };
        for (const auto &step : steps) {
            xdotool(QStringLiteral("xdotool key --delay 30 ") + QString::fromLatin1(step.keys));
            QTRY_VERIFY2(focusedAt(step.column, step.row), step.keys);
        }
        setPattern({});
        xdotool(QStringLiteral("xdotool key space"));
        QTRY_COMPARE(pattern(), (Pattern{0x01, 0, 0, 0, 0, 0, 0, 0}));
        xdotool(QStringLiteral("xdotool key shift+Right shift+Down"));
        QTRY_COMPARE(pattern(), (Pattern{0, 0x02, 0, 0, 0, 0, 0, 0}));
        QVERIFY(focusedAt(1, 1));
        // The moves are steps of the history, as the menu's are.
        QTRY_VERIFY(action("undo")->text().startsWith(QStringLiteral("Zpět: ")));
    }

    // Tools pressed one after the other queue their writes in order, each paced by timers.
    void toolsSendTheirWritesInTheOrderPressed()
    {
        m_app->pace().setMs(5);
        setPattern({14, 31, 63, 126, 126, 63, 31, 14});
        action("prepareDisplay")->trigger();
        action("sendPattern")->trigger();
        action("brightness12")->trigger();
        QStringList expected;
        for (int v :
             {15, 0, 9, 0, 11, 7, 10, 7, 12, 1, 1, 14, 2, 31, 3, 63, 4, 126, 5, 126, 6, 63, 7, 31, 8, 14, 10, 12})
            expected << QStringLiteral("SENDBYTE %1").arg(v);
        QTRY_COMPARE(m_link->calls, expected);
    }

    void copyAndPaste()
    {
        setPattern(letterF);
        QClipboard *clipboard = QGuiApplication::clipboard();
        const QList<QPair<const char *, QString (*)(const Pattern &)>> forms = {
            {"copyNumbers", asNumbers}, {"copyHex", asHex}, {"copyC", asCArray}, {"copyPicaxe", asPicaxe}};
        for (const auto &[name, form] : forms) {
            action(name)->trigger();
            QCOMPARE(clipboard->text(), form(letterF));
        }
        // What was copied in the last form comes back after the grid changed.
        action("clear")->trigger();
        action("paste")->trigger();
        QCOMPARE(pattern(), letterF);

        clipboard->setText(QStringLiteral("1 2 3"));
        action("paste")->trigger();
        QCOMPARE(pattern(), letterF);
        QTRY_VERIFY(!m_window->notice().text().isEmpty());
        QCOMPARE(m_window->notice().text(), QStringLiteral("Vložit: obrazec potřebuje 8 čísel, text jich má 3"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Each form of code comes from the grid as the module wired as set takes it; the 64-bit
    // number pasted back is turned back to the picture drawn, and a list of them is refused.
    void copyAsCodeForTheModulesWiring()
    {
        // Remembered in the test's settings: set back, whatever the outcome, for the tests after.
        const auto setBack = qScopeGuard([this] { m_app->orientation().setWay(ModuleWay::Normal); });
        m_app->orientation().setWay(ModuleWay::MirrorCw90);
        setPattern(letterF);
        QClipboard *clipboard = QGuiApplication::clipboard();
        for (const CodeFormat &format : codeFormats()) {
            action(QStringLiteral("copyCode-") + QString::fromLatin1(format.name))->trigger();
            QCOMPARE(clipboard->text(), patternAsCode(format, letterF, ModuleWay::MirrorCw90).text);
            QTRY_COMPARE(m_window->notice().text(),
                         QStringLiteral("Obrazec je ve schránce jako %1.").arg(format.captionText()));
        }
        QVERIFY(clipboard->text().contains(QStringLiteral("řádek 1 nahoře")));

        action("copyCode-hex64")->trigger();
        action("clear")->trigger();
        action("paste")->trigger();
        QCOMPARE(pattern(), letterF);

        clipboard->setText(QStringLiteral("0x8000000000000000\n0x0000000000000001\n"));
        action("paste")->trigger();
        QCOMPARE(pattern(), letterF);
        QTRY_COMPARE(m_window->notice().text(),
                     QStringLiteral("Vložit: text má víc čísel po 64 bitech (2), mřížka vezme jen jedno"));
    }

    void saveAsCode()
    {
        QTemporaryDir dir;
        QString chosen = dir.filePath(QStringLiteral("obrazec.ino"));
        QStringList asked;
        m_tools->code().setChooser(
            [&](QWidget *parent, const QString &caption, const QString &, const CodeFormat &format) {
                asked << caption + u'|' + QString::fromLatin1(format.suffix) + u'|'
                             + (parent == m_window ? "window" : "other");
                return chosen;
            });
        setPattern(letterF);
        action("saveCode-arduino")->trigger();
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), patternAsCode(*codeFormatNamed(u"arduino"), letterF).text);
        QTRY_COMPARE(m_window->notice().text(),
                     QStringLiteral("Obrazec uložen jako Arduino (MAX7219) do „obrazec.ino“."));

        chosen = dir.filePath(QStringLiteral("no/such/folder/a.h"));
        action("saveCode-c-rows-msb")->trigger();
        QTRY_VERIFY(m_window->notice().text().startsWith(QStringLiteral(
            "Uložit obrazec jako pole C po řádcích, bit 7 vlevo: a.h: soubor nelze zapsat: složka neexistuje")));
        QCOMPARE(asked, QStringList({"Uložit obrazec jako Arduino (MAX7219)|ino|window",
                                     "Uložit obrazec jako pole C po řádcích, bit 7 vlevo|h|window"}));
        QCOMPARE(codeFileFilter(*codeFormatNamed(u"micropython")),
                 QStringLiteral("MicroPython (*.py);;Všechny soubory (*)"));
    }

    // Each copy and the save by its key, as a person presses it (and "pole C" through the
    // menu, clicked): what it put there, and the notice saying so.
    void copyAndSaveSayWhatTheyDid_data()
    {
        QTest::addColumn<QString>("keys"); // "menu" for the menu's way
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("said");
        QTest::newRow("Ctrl+Shift+C, čísla")
            << "ctrl+shift+c" << asNumbers(letterF) << "Obrazec je ve schránce jako čísla.";
        QTest::newRow("Ctrl+Shift+X, hex") << "ctrl+shift+x" << asHex(letterF) << "Obrazec je ve schránce jako hex.";
        QTest::newRow("Ctrl+Shift+K, pole C") << "ctrl+shift+k" << asCArray(letterF) << "Pole C je ve schránce.";
        QTest::newRow("Ctrl+Shift+P, PICAXE")
            << "ctrl+shift+p" << asPicaxe(letterF) << "Program pro PICAXE je ve schránce.";
        QTest::newRow("Kopírovat jako → pole C, clicked") << "menu" << asCArray(letterF) << "Pole C je ve schránce.";
        QTest::newRow("Ctrl+Shift+S, Uložit obrazec") << "ctrl+shift+s" << QString() << "Obrazec uložen do „f.txt“.";
    }
    void copyAndSaveSayWhatTheyDid()
    {
        QFETCH(QString, keys);
        QFETCH(QString, clipboard);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("f.txt"));
        m_tools->setFileChoosers([](QWidget *, const QString &, const QString &) { return QString(); },
                                 [&chosen](QWidget *, const QString &, const QString &) { return chosen; });
        setPattern(letterF);
        QGuiApplication::clipboard()->setText(QStringLiteral("nic"));
        if (keys == u"menu") {
            QWidget *cell = m_window->findChild<QWidget *>(cellName(3, 5));
            xdotool(QStringLiteral("xdotool mousemove %1 click 3").arg(at(cell)));
            QMenu *menu = m_tools->menu();
            QTRY_VERIFY(menu->isVisible());
            auto *copy = menu->findChild<QMenu *>(QStringLiteral("CopyMenu"));
            const QPoint item = menu->mapToGlobal(menu->actionGeometry(copy->menuAction()).center());
            xdotool(QStringLiteral("xdotool mousemove %1 %2 click 1").arg(item.x()).arg(item.y()));
            QTRY_VERIFY(copy->isVisible());
            QAction *c = action("copyC");
            QTRY_VERIFY(!copy->actionGeometry(c).isEmpty());
            const QPoint entry = copy->mapToGlobal(copy->actionGeometry(c).center());
            xdotool(QStringLiteral("xdotool mousemove %1 %2 sleep 0.2 click 1").arg(entry.x()).arg(entry.y()));
        } else {
            xdotool(QStringLiteral("xdotool key ") + keys);
        }
        QTRY_COMPARE(m_window->notice().text(), said);
        if (clipboard.isEmpty()) {
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().endsWith(asNumbers(letterF).toUtf8() + '\n'));
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("nic"));
        } else {
            QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        }
    }

    void saveAndOpenThroughTheChosenFile()
    {
        QTemporaryDir dir;
        QString chosen = dir.filePath(QStringLiteral("f.txt"));
        QStringList asked;
        QList<QWidget *> parents;
        const auto choose = [&](QWidget *parent, const QString &caption, const QString &) {
            parents << parent;
            asked << caption;
            return chosen;
        };
        m_tools->setFileChoosers(choose, choose);
        setPattern(letterF);
        action("savePattern")->trigger();
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith(asNumbers(letterF).toUtf8() + '\n'));

        action("clear")->trigger();
        action("openPattern")->trigger();
        QCOMPARE(pattern(), letterF);
        QCOMPARE(asked, QStringList({"Uložit obrazec", "Otevřít obrazec"}));
        QCOMPARE(parents, QList<QWidget *>({m_window, m_window}));

        chosen = dir.filePath(QStringLiteral("missing.txt"));
        action("invert")->trigger();
        action("openPattern")->trigger();
        QCOMPARE(pattern(), inverted(letterF));
        QTRY_VERIFY(!m_window->notice().text().isEmpty());
        // The reason in Czech, the system's words under it.
        QCOMPARE(m_window->notice().text(),
                 QStringLiteral("Otevřít obrazec: missing.txt: soubor nelze přečíst: soubor neexistuje\n(%1)")
                     .arg(qt_error_string(ENOENT)));
        chosen = dir.filePath(QStringLiteral("no/such/folder/a.txt"));
        action("savePattern")->trigger();
        QTRY_COMPARE(m_window->notice().text(),
                     QStringLiteral("Uložit obrazec: a.txt: soubor nelze zapsat: složka neexistuje\n(%1)")
                         .arg(qt_error_string(ENOENT)));

        chosen.clear(); // cancelled: nothing happens
        action("openPattern")->trigger();
        QCOMPARE(pattern(), inverted(letterF));
    }

    void dragsPaintWithTheFirstCellsNewState()
    {
        // Down column 2 from row 2 to row 6, then along row 6 to column 5.
        drag({cellName(2, 2), cellName(2, 6), cellName(5, 6)});
        QTRY_COMPARE(pattern(), (Pattern{0, 0x3E, 0x20, 0x20, 0x20, 0, 0, 0}));
        // Starting on a lit cell clears; a jump across the grid clears every cell passed.
        drag({cellName(2, 6), cellName(5, 6)});
        QTRY_COMPARE(pattern(), (Pattern{0, 0x1E, 0, 0, 0, 0, 0, 0}));
        // One reported move straight down column 2 still reaches every cell on the way.
        drag({cellName(2, 1), cellName(2, 8)});
        QTRY_COMPARE(pattern(), (Pattern{0, 0xFF, 0, 0, 0, 0, 0, 0}));
        // A click toggles one cell, as designed.
        auto *cell = m_window->findChild<QCheckBox *>(cellName(7, 3));
        xdotool(ledterm::test::clickAt(cell));
        QTRY_VERIFY(cell->isChecked());
        QTest::qWait(200);
        QCOMPARE(pattern(), (Pattern{0, 0xFF, 0, 0, 0, 0, 0x04, 0}));
    }

    // A fast pointer whose first report after the press lies in the gap past the next
    // cell: that cell was passed too, and the stroke starts there, not in the gap.
    void aJumpFromTheFirstCellIntoAGapPastItsNeighbourPaintsTheNeighbour_data()
    {
        QTest::addColumn<QPoint>("first");    // column, row
        QTest::addColumn<QPoint>("gapAfter"); // the gap right of (below) this cell
        QTest::addColumn<bool>("downwards");
        QTest::addColumn<QPoint>("last");
        QTest::addColumn<Pattern>("expected");
        QTest::newRow("along row 1") << QPoint(1, 1) << QPoint(2, 1) << false << QPoint(3, 1)
                                     << Pattern{1, 1, 1, 0, 0, 0, 0, 0};
        QTest::newRow("down column 4") << QPoint(4, 2) << QPoint(4, 3) << true << QPoint(4, 4)
                                       << Pattern{0, 0, 0, 0x0E, 0, 0, 0, 0};
    }
    void aJumpFromTheFirstCellIntoAGapPastItsNeighbourPaintsTheNeighbour()
    {
        QFETCH(QPoint, first);
        QFETCH(QPoint, gapAfter);
        QFETCH(bool, downwards);
        QFETCH(QPoint, last);
        QFETCH(Pattern, expected);
        const auto cell = [this](QPoint p) { return m_window->findChild<QWidget *>(cellName(p.x(), p.y())); };
        const QWidget *before = cell(gapAfter);
        const QRect box(before->mapToGlobal(QPoint(0, 0)), before->size());
        // Three points past the cell's edge: in the gap, short of the next cell.
        const QPoint gap = downwards ? QPoint(box.center().x(), box.bottom() + 3)
                                     : QPoint(box.right() + 3, box.center().y());
        QVERIFY(!qobject_cast<QCheckBox *>(QApplication::widgetAt(gap)));
        const QString script = QStringLiteral("xdotool mousemove %1 sleep 0.1 mousedown 1 sleep 0.1 mousemove %2 %3 "
                                              "sleep 0.1 mousemove %4 sleep 0.1 mouseup 1")
                                   .arg(at(cell(first)))
                                   .arg(gap.x())
                                   .arg(gap.y())
                                   .arg(at(cell(last)));
        QProcess x;
        x.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        QVERIFY(x.waitForStarted());
        QTRY_VERIFY(x.state() == QProcess::NotRunning);
        QTRY_COMPARE(pattern(), expected);
        QTest::qWait(200);
        QCOMPARE(pattern(), expected);
    }

    // Real keys, as a person presses them: a drag stroke, a click and a tool are three steps
    // back; the redo keys bring them again.
    void undoAndRedoWithRealKeys()
    {
        QUndoStack &undo = m_app->undo();
        undo.clear();
        drag({cellName(2, 2), cellName(3, 2), cellName(4, 2)});
        const Pattern stroke = pattern();
        QCOMPARE(stroke, (Pattern{0, 0x02, 0x02, 0x02, 0, 0, 0, 0}));
        xdotool(QStringLiteral("xdotool mousemove %1 click 1").arg(at(m_window->findChild<QWidget *>(cellName(7, 5)))));
        QTRY_VERIFY(m_window->findChild<QCheckBox *>(cellName(7, 5))->isChecked());
        const Pattern clicked = pattern();
        xdotool(QStringLiteral("xdotool key ctrl+shift+r"));
        QTRY_COMPARE(pattern(), rotatedClockwise(clicked));
        QTRY_COMPARE(undo.count(), 3);
        QCOMPARE(action("undo")->text(), QStringLiteral("Zpět: Otočit o 90° doprava"));

        xdotool(QStringLiteral("xdotool key ctrl+z"));
        QTRY_COMPARE(pattern(), clicked);
        xdotool(QStringLiteral("xdotool key ctrl+z"));
        QTRY_COMPARE(pattern(), stroke);
        QCOMPARE(action("undo")->text(), QStringLiteral("Zpět: tužka"));
        xdotool(QStringLiteral("xdotool key ctrl+z"));
        QTRY_COMPARE(pattern(), Pattern{});
        xdotool(QStringLiteral("xdotool key ctrl+shift+z"));
        QTRY_COMPARE(pattern(), stroke);
        xdotool(QStringLiteral("xdotool key ctrl+y"));
        QTRY_COMPARE(pattern(), clicked);
    }

    // Typed with real keys into the value entry and the settings box: the undo keys there
    // are the box's own, and the grid keeps its history.
    void undoKeysInATextBoxAreTheBoxs()
    {
        setPattern(letterF);
        QTest::qWait(50);
        m_app->undo().clear();
        // One step to undo and one to redo, so that a key that slipped through would show.
        action("invert")->trigger();
        action("rotate")->trigger();
        action("undo")->trigger();
        auto *entry = m_window->findChild<QPlainTextEdit *>("Text3");
        auto *settings = m_window->findChild<QLineEdit *>("Text1");
        const QString settingsText = settings->text();
        xdotool(QStringLiteral("xdotool mousemove %1 click 1 sleep 0.2 type 12").arg(at(entry)));
        QTRY_COMPARE(entry->toPlainText(), QStringLiteral("12"));
        xdotool(QStringLiteral("xdotool key ctrl+z"));
        QTRY_COMPARE(entry->toPlainText(), QString());
        xdotool(QStringLiteral("xdotool key ctrl+shift+z"));
        QTRY_COMPARE(entry->toPlainText(), QStringLiteral("12"));

        xdotool(QStringLiteral("xdotool mousemove %1 click 1 sleep 0.2 key End type X").arg(at(settings)));
        QTRY_COMPARE(settings->text(), settingsText + u'X');
        xdotool(
            QStringLiteral("xdotool key ctrl+z sleep 0.1 key ctrl+y sleep 0.1 key ctrl+shift+z sleep 0.1 key ctrl+z"));
        QTRY_COMPARE(settings->text(), settingsText);
        QTest::qWait(300);
        QCOMPARE(pattern(), inverted(letterF));
        QCOMPARE(m_app->undo().index(), 1);
    }

    void gridControlsTellWhereTheToolsAre()
    {
        for (const QString &name : {cellName(1, 1), cellName(8, 8), columnNumberName(4), rowNumberName(4)}) {
            const QString tip = m_window->findChild<QWidget *>(name)->toolTip();
            QVERIFY2(tip.contains(u"Pravé tlačítko") && tip.contains(u"tažením"), qPrintable(name));
        }
        // The designed names and accessible names stay.
        QCOMPARE(m_window->findChild<QCheckBox *>(cellName(3, 4))->accessibleName(),
                 QStringLiteral("sloupec 3, řádek 4"));
    }

private:
    QAction *action(const QString &name) const
    {
        auto *a = m_window->findChild<QAction *>(name);
        if (!a)
            qFatal("no action %s", qPrintable(name));
        return a;
    }
    static QStringList captions(const QMenu *menu)
    {
        QStringList out;
        for (const QAction *a : menu->actions())
            out << a->text();
        return out;
    }
    Pattern pattern() const
    {
        Pattern p{};
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 8; ++r)
                if (m_window->findChild<QCheckBox *>(cellName(c, r))->isChecked())
                    p[size_t(c - 1)] |= quint8(1 << (r - 1));
        return p;
    }
    void setPattern(const Pattern &p)
    {
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 8; ++r)
                m_window->findChild<QCheckBox *>(cellName(c, r))->setChecked((p[size_t(c - 1)] >> (r - 1)) & 1);
    }
    // Presses the left button on the first cell, moves through the others and lets go.
    void drag(const QStringList &cells)
    {
        QString script = QStringLiteral("xdotool mousemove %1 sleep 0.1 mousedown 1")
                             .arg(at(m_window->findChild<QWidget *>(cells[0])));
        for (qsizetype i = 1; i < cells.size(); ++i)
            script += QStringLiteral(" sleep 0.1 mousemove %1").arg(at(m_window->findChild<QWidget *>(cells[i])));
        script += QStringLiteral(" sleep 0.1 mouseup 1");
        QProcess x;
        x.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        QVERIFY(x.waitForStarted());
        QTRY_VERIFY(x.state() == QProcess::NotRunning);
        QCOMPARE(x.exitCode(), 0);
        QTest::qWait(100);
    }

    GridMenu *m_tools = nullptr;
};

QTEST_MAIN(GridToolsTest)
#include "gridmenu_test.moc"
