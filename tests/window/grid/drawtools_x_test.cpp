#include "app/assembly.h"
#include "gate/pause.h"
#include "pattern/shapes.h"
#include "serial/qserialcomlink.h"
#include "window/controls.h"
#include "window/grid/celltints.h"
#include "window/grid/griddrawing.h"
#include "window/grid/gridhistory.h"
#include "window/grid/gridmenu.h"
#include "window/terminal.h"
#include "emulatorstream.h"
#include "recordedassembly.h"
#include "patterntostring.h"
#include "xinput.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <set>

using namespace ledterm;
using ledterm::test::drawnPattern;
using ledterm::test::rowsOf;
using ledterm::test::xdotool;

Q_DECLARE_METATYPE(ledterm::DrawTool)

// The drawing tools by real drags on the grid, with live sending to the emulator's matrix.
class DrawToolsXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_emulator.start({}));
        m_app = std::make_unique<Assembly>(m_link);
        Terminal &window = m_app->window();
        QVERIFY(ledterm::test::showForRealInput(&window));
        QVERIFY(ledterm::test::openedByButton(&window, m_emulator.settings));
        m_app->pace().setMs(10);
        window.findChild<QAction *>("prepareDisplay")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_emulator.writes.size(), size_t(5), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->gate().settled(), 5000);
        window.findChild<QAction *>("liveSending")->trigger();
        QVERIFY(window.findChild<QAction *>("liveSending")->isChecked());
        // Turned on, it sends every column the device may not show.
        QTRY_COMPARE_WITH_TIMEOUT(m_emulator.writes.size(), size_t(5 + 8), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->gate().settled(), 5000);
    }
    // A failed check must not leave the button held for the next drag.
    void cleanup()
    {
        xdotool(QStringLiteral("xdotool mouseup 1"));
        QTest::qWait(300);
    }
    void cleanupTestCase()
    {
        m_app.reset();
        QVERIFY(m_emulator.stop());
    }

    // Each tool chosen by its key (shown in the menu), then a drag from one cell to
    // another (a click for the fill): the cells drawn, one undo step, the matrix the same
    // as the grid, and on the wire only the columns that changed, each once.
    void aDragDrawsTheShape_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<DrawTool>("tool");
        QTest::addColumn<Pattern>("start");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<Pattern>("expected");
        QTest::addColumn<QString>("undoText"); // the grid menu's "Zpět" after it
        QTest::newRow("a line from (1,1) to (8,5)")
            << QStringLiteral("ctrl+shift+l") << DrawTool::Line << Pattern{} << QPoint(1, 1) << QPoint(8, 5)
            << drawnPattern({"#.......", ".##.....", "...##...", ".....##.", ".......#"})
            << QStringLiteral("Zpět: čára");
        QTest::newRow("a rectangle's outline, dragged up and left")
            << QStringLiteral("ctrl+shift+e") << DrawTool::Rectangle << Pattern{} << QPoint(6, 5) << QPoint(2, 2)
            << drawnPattern({"........", ".#####..", ".#...#..", ".#...#..", ".#####.."})
            << QStringLiteral("Zpět: obdélník");
        QTest::newRow("a filled rectangle over lit cells")
            << QStringLiteral("ctrl+shift+w") << DrawTool::FilledRectangle << drawnPattern({"#.......", "....#..."})
            << QPoint(3, 2) << QPoint(5, 3) << drawnPattern({"#.......", "..###...", "..###..."})
            << QStringLiteral("Zpět: vyplněný obdélník");
        const Pattern box = drawnPattern({"........", ".#####..", ".#...#..", ".#...#..", ".#...#..", ".#####.."});
        QTest::newRow("a fill that stops at lit cells")
            << QStringLiteral("ctrl+shift+b") << DrawTool::Fill << box << QPoint(4, 4) << QPoint(4, 4)
            << drawnPattern({"........", ".#####..", ".#####..", ".#####..", ".#####..", ".#####.."})
            << QStringLiteral("Zpět: vyplnění oblasti");
        QTest::newRow("a fill of the lit cells clears them")
            << QStringLiteral("ctrl+shift+b") << DrawTool::Fill << withCells(box, drawnPattern({"#......."}), true)
            << QPoint(2, 2) << QPoint(2, 2) << drawnPattern({"#......."}) << QStringLiteral("Zpět: vyplnění oblasti");
        // Its drags are tested with the grid's menu; here, that the key brings its click back.
        QTest::newRow("the pencil again: a click toggles the cell")
            << QStringLiteral("ctrl+shift+u") << DrawTool::Pencil << Pattern{} << QPoint(5, 7) << QPoint(5, 7)
            << drawnPattern({"........", "........", "........", "........", "........", "........", "....#..."})
            << QStringLiteral("Zpět: Rozsvítit LED ve sloupci 5, řádku 7");
    }
    void aDragDrawsTheShape()
    {
        QFETCH(QString, key);
        QFETCH(DrawTool, tool);
        QFETCH(Pattern, start);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(Pattern, expected);
        QFETCH(QString, undoText);
        GridModel &grid = m_app->window().grid();
        grid.setPattern(start, GridChange::Tool);
        QTRY_VERIFY_WITH_TIMEOUT(!m_emulator.writes.empty() || start == Pattern{}, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(matrixShows(start), 10000);
        m_emulator.writes.clear();

        xdotool(QStringLiteral("xdotool key ") + key);
        QTRY_COMPARE(m_app->grid().drawing().tool(), tool);
        QUndoStack &undo = m_app->grid().history().stack();
        const int steps = undo.index();

        const QPoint a = centreOf(from), b = centreOf(to);
        if (from == to) {
            xdotool(QStringLiteral("xdotool mousemove %1 %2 sleep 0.1 click 1").arg(a.x()).arg(a.y()));
        } else {
            // Pressed, then halfway, then at the end: the shape shows as it goes, and
            // nothing is drawn before the release.
            const QPoint mid = (a + b) / 2;
            xdotool(
                QStringLiteral(
                    "xdotool mousemove %1 %2 sleep 0.1 mousedown 1 sleep 0.1 mousemove %3 %4 sleep 0.2 mousemove %5 %6")
                    .arg(a.x())
                    .arg(a.y())
                    .arg(mid.x())
                    .arg(mid.y())
                    .arg(b.x())
                    .arg(b.y()));
            if (tool != DrawTool::Pencil) {
                // The tinted cells and those lit before make the drawing to come.
                QTRY_COMPARE(withCells(m_app->grid().tints().cells(CellTints::Layer::Shape), start, true), expected);
                QCOMPARE(grid.pattern(), start);
                QCOMPARE(undo.index(), steps);
                // The tint is what the box looks like.
                // The tint is what the box looks like: the end cell is dark, so its middle
                // shows the box's ground, with no check mark over it.
                QCheckBox *end = cell(to);
                QCOMPARE(end->grab().toImage().pixelColor(end->rect().center()),
                         CellTints::colourOf(CellTints::Layer::Shape));
            }
            xdotool(QStringLiteral("xdotool sleep 0.1 mouseup 1"));
        }
        QTRY_COMPARE(grid.pattern(), expected);
        QCOMPARE(m_app->grid().tints().cells(CellTints::Layer::Shape), Pattern{});
        QTRY_COMPARE(undo.index(), steps + 1);
        QCOMPARE(m_app->window().findChild<QAction *>(QStringLiteral("undo"))->text(), undoText);

        QTRY_VERIFY_WITH_TIMEOUT(matrixShows(expected), 10000);
        QTest::qWait(200); // nothing more comes
        std::multiset<int> written;
        for (const QJsonObject &write : m_emulator.writes)
            written.insert(write[u"address"].toInt());
        std::multiset<int> changed;
        for (int c = 0; c < 8; ++c)
            if (start[size_t(c)] != expected[size_t(c)])
                changed.insert(c + 1);
        const auto listed = [](const std::multiset<int> &columns) {
            QStringList out;
            for (int c : columns)
                out << QString::number(c);
            return out.join(u' ');
        };
        QCOMPARE(listed(written), listed(changed));

        // One step back is the grid before the drag.
        undo.undo();
        QCOMPARE(grid.pattern(), start);
    }

    // From the keyboard: Space held on a cell is the pressed button, the arrows move the
    // shape's other end and letting Space go draws it. The same shape dragged by the mouse
    // in the same run is what the keys must give: the cells, one undo step, its name.
    void spaceHeldWithTheArrowsDrawsAsTheDrag_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<DrawTool>("tool");
        QTest::addColumn<Pattern>("start");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QString>("arrows"); // pressed while Space is held
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("undoText");
        QTest::newRow("a line") << QStringLiteral("ctrl+shift+l") << DrawTool::Line << Pattern{} << QPoint(1, 1)
                                << QStringLiteral("Right Right Down") << QPoint(3, 2) << QStringLiteral("Zpět: čára");
        QTest::newRow("a rectangle from a lit cell clears, up and left")
            << QStringLiteral("ctrl+shift+e") << DrawTool::Rectangle
            << Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0} << QPoint(6, 5)
            << QStringLiteral("Left Left Left Up Up") << QPoint(3, 3) << QStringLiteral("Zpět: obdélník");
        QTest::newRow("a filled rectangle, the edge stops the arrows")
            << QStringLiteral("ctrl+shift+w") << DrawTool::FilledRectangle << drawnPattern({"#......."}) << QPoint(7, 2)
            << QStringLiteral("Right Right Right Down Down") << QPoint(8, 4)
            << QStringLiteral("Zpět: vyplněný obdélník");
        QTest::newRow("the pencil: Space toggles the cell")
            << QStringLiteral("ctrl+shift+u") << DrawTool::Pencil << Pattern{} << QPoint(4, 6) << QString()
            << QPoint(4, 6) << QStringLiteral("Zpět: Rozsvítit LED ve sloupci 4, řádku 6");
    }
    void spaceHeldWithTheArrowsDrawsAsTheDrag()
    {
        QFETCH(QString, key);
        QFETCH(DrawTool, tool);
        QFETCH(Pattern, start);
        QFETCH(QPoint, from);
        QFETCH(QString, arrows);
        QFETCH(QPoint, to);
        QFETCH(QString, undoText);
        GridModel &grid = m_app->window().grid();
        grid.setPattern(start, GridChange::Tool);
        xdotool(QStringLiteral("xdotool key ") + key);
        QTRY_COMPARE(m_app->grid().drawing().tool(), tool);
        QUndoStack &undo = m_app->grid().history().stack();

        // The mouse's drawing, then back to the start.
        const QPoint a = centreOf(from), b = centreOf(to);
        if (from == to)
            xdotool(QStringLiteral("xdotool mousemove %1 %2 sleep 0.1 click 1").arg(a.x()).arg(a.y()));
        else
            xdotool(QStringLiteral(
                        "xdotool mousemove %1 %2 sleep 0.1 mousedown 1 sleep 0.1 mousemove %3 %4 sleep 0.2 mouseup 1")
                        .arg(a.x())
                        .arg(a.y())
                        .arg(b.x())
                        .arg(b.y()));
        QTRY_VERIFY(grid.pattern() != start);
        const Pattern dragged = grid.pattern();
        QTRY_COMPARE(m_app->window().findChild<QAction *>(QStringLiteral("undo"))->text(), undoText);
        undo.undo();
        QCOMPARE(grid.pattern(), start);
        const int steps = undo.index();
        // Away from the grid, so that the pointer's place plays no part; and the undo's
        // live sending over first (a change while it goes is named by it).
        xdotool(QStringLiteral("xdotool mousemove 1 1"));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->gate().settled(), 5000);

        cell(from)->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(cell(from)->hasFocus());
        if (arrows.isEmpty()) {
            xdotool(QStringLiteral("xdotool key space"));
        } else {
            xdotool(QStringLiteral("xdotool keydown space sleep 0.1 key --delay 60 ") + arrows);
            // Held: the shape shows to the focused cell, and nothing is drawn yet.
            QTRY_VERIFY(cell(to)->hasFocus());
            // The tinted cells given the state the anchor lacked make the drag's drawing.
            const bool lights = !((start[size_t(from.x() - 1)] >> (from.y() - 1)) & 1);
            QTRY_COMPARE(withCells(start, m_app->grid().tints().cells(CellTints::Layer::Shape), lights), dragged);
            QCOMPARE(grid.pattern(), start);
            QCOMPARE(undo.index(), steps);
            xdotool(QStringLiteral("xdotool keyup space"));
        }
        QTRY_COMPARE(grid.pattern(), dragged);
        QCOMPARE(m_app->grid().tints().cells(CellTints::Layer::Shape), Pattern{});
        QTRY_COMPARE(undo.index(), steps + 1);
        QTRY_COMPARE(m_app->window().findChild<QAction *>(QStringLiteral("undo"))->text(), undoText);
        QTest::qWait(200); // a late repeat of the held key toggles nothing
        QCOMPARE(grid.pattern(), dragged);
        undo.undo();
        QCOMPARE(grid.pattern(), start);
    }

private:
    // The cell as the grid numbers it, from 1.
    QCheckBox *cell(QPoint numbered) const
    {
        return m_app->window().findChild<QCheckBox *>(cellName(numbered.x(), numbered.y()));
    }
    // A cell's middle on the screen.
    QPoint centreOf(QPoint numbered) const
    {
        const QCheckBox *box = cell(numbered);
        return box->mapToGlobal(box->rect().center());
    }
    bool matrixShows(const Pattern &p) const
    {
        return p == Pattern{} ? m_emulator.writes.empty() || rowsOf(m_emulator.writes.back()) == rowsOf(p)
                              : !m_emulator.writes.empty() && rowsOf(m_emulator.writes.back()) == rowsOf(p);
    }

    test::EmulatorStream m_emulator;
    QSerialComLink m_link{pauseHandler};
    std::unique_ptr<Assembly> m_app;
};

QTEST_MAIN(DrawToolsXTest)
#include "drawtools_x_test.moc"
