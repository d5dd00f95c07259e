#include "app/assembly.h"
#include "device/linepace.h"
#include "gate/handlergate.h"
#include "pattern/patternfile.h"
#include "pattern/patternops.h"
#include "window/controls.h"
#include "window/grid/gridmenu.h"
#include "window/terminal.h"
#include "patterntostring.h"
#include "recordedassembly.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace ledterm;
using ledterm::test::RecordedAssembly;
using ledterm::test::RecordedAssemblyTest;
using ledterm::test::RecordingComLink;

Q_DECLARE_METATYPE(ledterm::ModuleWay)

namespace {

const Pattern letterF = {0xFF, 0x89, 0x09, 0x09, 0x09, 0x01, 0x01, 0x40};

} // namespace

// Undo and redo of the grid's edits, through the window's actions and buttons; the link
// records what goes on the wire.
class GridHistoryTest : public RecordedAssemblyTest {
    Q_OBJECT
private slots:
    void init()
    {
        makeAssembly();
        m_app->orientation().setWay(ModuleWay::Normal);
        // What goes, not when: the shortest pace, so that nothing waits 400 ms a byte.
        m_app->pace().setMs(paceMinMs);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->findChild<QPushButton *>("Command8")->click();
        m_link->calls.clear();
        m_link->sent.clear();
    }
    void cleanup()
    {
        m_app->orientation().setWay(ModuleWay::Normal);
        RecordedAssemblyTest::cleanup();
    }

    // Every kind of edit, one after another; each undo gives back the grid before its step
    // and names the step in the menu, each redo the grid after it.
    void mixedEditsComeBackExactly()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("f.txt"));
        QVERIFY(!savePatternFile(file, letterF));
        m_app->grid().setFileChoosers([&](QWidget *, const QString &, const QString &) { return file; },
                                      [](QWidget *, const QString &, const QString &) { return QString(); });
        QGuiApplication::clipboard()->setText(QStringLiteral("1 2 3 4 5 6 7 8"));

        struct Step {
            QString name;
            std::function<void()> edit;
        };
        const std::vector<Step> steps = {
            {"Rozsvítit LED ve sloupci 3, řádku 5", [&] { QTest::mouseClick(cell(3, 5), Qt::LeftButton); }},
            {"Otevřít obrazec", [&] { action("openPattern")->trigger(); }},
            {"Otočit o 90° doprava", [&] { action("rotate")->trigger(); }},
            {"Zhasnout LED ve sloupci 1, řádku 1", [&] { QTest::mouseClick(cell(1, 1), Qt::LeftButton); }},
            {"Posunout vpravo", [&] { action("shiftRight")->trigger(); }},
            {"VYMAZAT SLOUPCE", [&] { m_window->findChild<QPushButton *>("Command2")->click(); }},
            {"Vložit", [&] { action("paste")->trigger(); }},
            {"Invertovat", [&] { action("invert")->trigger(); }},
            {"Zrcadlit svisle", [&] { action("mirrorVertically")->trigger(); }},
            {"Vymazat", [&] { action("clear")->trigger(); }},
        };
        std::vector<Pattern> states{pattern()};
        for (const Step &step : steps) {
            step.edit();
            QCoreApplication::processEvents(); // a click becomes a step once its turn of the loop ends
            QVERIFY2(pattern() != states.back(), qPrintable(step.name));
            states.push_back(pattern());
            QCOMPARE(action("undo")->text(), QStringLiteral("Zpět: ") + step.name);
        }
        QCOMPARE(m_app->undo().count(), int(steps.size()));
        QVERIFY(!action("redo")->isEnabled());
        QCOMPARE(action("redo")->text(), QStringLiteral("Znovu"));

        for (size_t i = steps.size(); i-- > 0;) {
            QCOMPARE(action("redo")->isEnabled(), i + 1 < steps.size());
            action("undo")->trigger();
            QCOMPARE(pattern(), states[i]);
            QCOMPARE(action("redo")->text(), QStringLiteral("Znovu: ") + steps[i].name);
        }
        QVERIFY(!action("undo")->isEnabled());
        QCOMPARE(action("undo")->text(), QStringLiteral("Zpět"));
        for (size_t i = 0; i < steps.size(); ++i) {
            action("redo")->trigger();
            QCOMPARE(pattern(), states[i + 1]);
        }
        // The column boxes follow the restored grid at the tick, as after any edit.
        QTRY_COMPARE(m_window->findChild<QLineEdit *>(columnBoxName(1))->text(), QString::number(states.back()[0]));
        QCOMPARE(m_link->sent, std::vector<qint16>{}); // live sending is off
    }

    // What changes nothing is no step: sending, copying, clearing an empty grid.
    void toolsThatChangeNothingLeaveNoStep()
    {
        for (const char *name : {"sendPattern", "copyHex", "clear", "mirrorVertically", "shiftUp"})
            action(name)->trigger();
        m_window->findChild<QPushButton *>("Command2")->click();
        QCoreApplication::processEvents();
        QCOMPARE(m_app->undo().count(), 0);
        QVERIFY(!action("undo")->isEnabled());
    }

    // A new edit after undoing drops what could have been redone; and a long history keeps
    // far more than a hundred steps.
    void longHistory()
    {
        std::vector<Pattern> states{pattern()};
        for (int i = 0; i < 150; ++i) {
            QTest::mouseClick(cell(1 + i % 8, 1 + (i / 8) % 8), Qt::LeftButton);
            QCoreApplication::processEvents();
            states.push_back(pattern());
        }
        for (int i = 150; i-- > 0;) {
            action("undo")->trigger();
            QCOMPARE(pattern(), states[size_t(i)]);
        }
        action("redo")->trigger();
        action("invert")->trigger();
        QVERIFY(!action("redo")->isEnabled());
        action("undo")->trigger();
        QCOMPARE(pattern(), states[1]);
    }

    void liveSendingSendsTheRestoredColumns_data()
    {
        QTest::addColumn<ModuleWay>("way");
        QTest::newRow("bez otočení") << ModuleWay::Normal;
        QTest::newRow("otočeno o 90° doprava") << ModuleWay::Cw90;
        QTest::newRow("zrcadleno a otočeno o 270°") << ModuleWay::MirrorCw270;
    }
    // The wire's register writes, played onto the registers as they were, give what the
    // module must be sent for the grid it ends with: each undo and redo sends the columns
    // it changes, and no others.
    void liveSendingSendsTheRestoredColumns()
    {
        QFETCH(ModuleWay, way);
        m_app->orientation().setWay(way);
        action("liveSending")->trigger();
        QTest::mouseClick(cell(2, 3), Qt::LeftButton);
        QTest::mouseClick(cell(6, 1), Qt::LeftButton);
        action("shiftDown")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(m_app->gate().settled(), 20000);

        Pattern shown = pattern();
        for (const char *name : {"undo", "undo", "redo", "undo", "undo", "redo", "redo"}) {
            const Pattern registersBefore = m_app->orientation().toSend(shown);
            m_link->sent.clear();
            action(name)->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(m_app->gate().settled(), 20000);
            const Pattern wanted = m_app->orientation().toSend(pattern());
            Pattern registers = registersBefore;
            QCOMPARE(m_link->sent.size() % 2, size_t(0));
            for (size_t i = 0; i + 1 < m_link->sent.size(); i += 2) {
                const int address = m_link->sent[i];
                QVERIFY2(address >= 1 && address <= 8, qPrintable(QString::number(address)));
                registers[size_t(address - 1)] = quint8(m_link->sent[i + 1]);
            }
            QCOMPARE(registers, wanted);
            int changed = 0;
            for (size_t c = 0; c < gridSize; ++c)
                changed += registersBefore[c] != wanted[c];
            QCOMPARE(int(m_link->sent.size()), 2 * changed);
            shown = pattern();
        }
    }

    // In a text box the keys are the box's own undo; the grid keeps its history.
    void undoKeysInATextBoxStayThere()
    {
        action("invert")->trigger();
        auto *entry = m_window->findChild<QPlainTextEdit *>("Text3");
        entry->setFocus();
        QTest::keyClicks(entry, "12");
        QTest::keySequence(entry, QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(entry->toPlainText(), QString());
        QCOMPARE(pattern(), inverted(Pattern{}));
        QCOMPARE(m_app->undo().index(), 1);
        // Outside a text box the same key undoes the grid.
        cell(4, 4)->setFocus();
        QTest::keySequence(cell(4, 4), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(pattern(), Pattern{});
        QTest::keySequence(cell(4, 4), QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(pattern(), inverted(Pattern{}));
        QTest::keySequence(cell(4, 4), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QTest::keySequence(cell(4, 4), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(pattern(), inverted(Pattern{}));
    }

private:
    QCheckBox *cell(int c, int r) const { return m_window->findChild<QCheckBox *>(cellName(c, r)); }
    QAction *action(const QString &name) const
    {
        auto *a = m_window->findChild<QAction *>(name);
        if (!a)
            qFatal("no action %s", qPrintable(name));
        return a;
    }
    Pattern pattern() const
    {
        Pattern p{};
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 8; ++r)
                if (cell(c, r)->isChecked())
                    p[size_t(c - 1)] |= quint8(1 << (r - 1));
        return p;
    }
};

QTEST_MAIN(GridHistoryTest)
#include "gridhistory_test.moc"
