/*
 * Checks the functions that compute which cells a line, a rectangle or a filled region covers, and
 * the one that applies such a set of cells to a pattern. The first three return a Pattern used as
 * a mask, in which a set bit means "this cell belongs to the shape"; withCells() then lights or
 * darkens the masked cells. Tables give their points through cell(), counted from 1, and their
 * results as drawn rows, where rows left out at the bottom stand for dark ones.
 */
#include "pattern/shapes.h"

#include <QTest>

#include "patterntostring.h"

using namespace ledterm;
using ledterm::test::drawnPattern;

namespace {

// Column and row counted from 1, as the grid's numbers show them.
QPoint cell(int column, int row)
{
    // The tested functions take points counted from 0, x as the column and y as the row: cell(8,
    // 5) is QPoint(7, 4).
    return {column - 1, row - 1};
}

} // namespace

class ShapesTest : public QObject {
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<Pattern>("expected");
        // One cell per column, at the row nearest the ideal line. Over 7 columns the line drops 4
        // rows, so the row offsets 0, 0.57, 1.14, 1.71, 2.29, 2.86, 3.43 and 4 round to 0, 1, 1,
        // 2, 2, 3, 3 and 4.
        const Pattern shallow = drawnPattern({"#.......", ".##.....", "...##...", ".....##.", ".......#"});
        QTest::newRow("(1,1) to (8,5)") << cell(1, 1) << cell(8, 5) << shallow;
        QTest::newRow("(8,5) to (1,1): the same cells") << cell(8, 5) << cell(1, 1) << shallow;
        // Here rows outnumber columns, so the line must step by row; stepping by column would
        // light only three cells and leave gaps.
        QTest::newRow("steep, (2,1) to (4,8)") << cell(2, 1) << cell(4, 8)
                                               << drawnPattern({".#......", ".#......", "..#.....", "..#.....",
                                                                "..#.....", "..#.....", "...#....", "...#...."});
        QTest::newRow("the diagonal") << cell(8, 1) << cell(1, 8)
                                      << drawnPattern({".......#", "......#.", ".....#..", "....#...", "...#....",
                                                       "..#.....", ".#......", "#......."});
        QTest::newRow("a row") << cell(3, 4) << cell(6, 4)
                               << drawnPattern({"........", "........", "........", "..####.."});
        QTest::newRow("a column") << cell(5, 6) << cell(5, 3)
                                  << drawnPattern(
                                         {"........", "........", "....#...", "....#...", "....#...", "....#..."});
        QTest::newRow("one cell") << cell(7, 2) << cell(7, 2) << drawnPattern({"........", "......#."});
        // An end outside the grid is valid input. Columns 9 and 10 are dropped, while 7 and 8 stay
        // lit.
        QTest::newRow("running off the grid: the part inside")
            << cell(7, 1) << cell(10, 1) << drawnPattern({"......##"});
    }
    void lines()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(Pattern, expected);
        QCOMPARE(lineCells(from, to), expected);
    }

    void rectangles_data()
    {
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<QPoint>("opposite");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<Pattern>("expected");
        const QStringList outline{"........", ".#####..", ".#...#..", ".#...#..", ".#####.."};
        const QStringList full{"........", ".#####..", ".#####..", ".#####..", ".#####.."};
        QTest::newRow("outline") << cell(2, 2) << cell(6, 5) << false << drawnPattern(outline);
        QTest::newRow("outline, dragged up and left") << cell(6, 5) << cell(2, 2) << false << drawnPattern(outline);
        QTest::newRow("filled") << cell(2, 2) << cell(6, 5) << true << drawnPattern(full);
        // The left column comes from one point and the top row from the other, so columns and rows
        // have to be ordered separately; swapping whole points would not do.
        QTest::newRow("filled, from the other two corners") << cell(6, 2) << cell(2, 5) << true << drawnPattern(full);
        // With two columns both are edge, so the outline equals the filled rectangle.
        QTest::newRow("two wide: no inside")
            << cell(1, 1) << cell(2, 3) << false << drawnPattern({"##......", "##......", "##......"});
        QTest::newRow("one cell") << cell(4, 4) << cell(4, 4) << false
                                  << drawnPattern({"........", "........", "........", "...#...."});
        QTest::newRow("the whole grid's edge") << cell(1, 1) << cell(8, 8) << false
                                               << drawnPattern({"########", "#......#", "#......#", "#......#",
                                                                "#......#", "#......#", "#......#", "########"});
    }
    void rectangles()
    {
        QFETCH(QPoint, corner);
        QFETCH(QPoint, opposite);
        QFETCH(bool, filled);
        QFETCH(Pattern, expected);
        QCOMPARE(rectangleCells(corner, opposite, filled), expected);
    }

    // The cells of the start's state joined to it by sides: a lit wall stops a fill of the
    // dark, a corner does not join, and a lit start fills the lit cells it touches.
    void regions_data()
    {
        QTest::addColumn<Pattern>("lit");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<Pattern>("expected");
        // A ring of 12 lit cells round a dark hole of 4, which leaves 48 dark cells outside.
        const Pattern box = drawnPattern({"........", ".####...", ".#..#...", ".#..#...", ".####...", "........"});
        QTest::newRow("inside a closed box")
            << box << cell(3, 3) << drawnPattern({"........", "........", "..##....", "..##...."});
        // The expected picture is the inverse of a solid 4 by 4 block, which excludes the ring and
        // also the hole that the fill cannot reach.
        QTest::newRow("outside it: all the rest of the dark")
            << box << cell(8, 8)
            << inverted(drawnPattern({"........", ".####...", ".####...", ".####...", ".####..."}));
        QTest::newRow("the box's own lit cells") << box << cell(2, 2) << box;
        const Pattern diagonal = drawnPattern({"#.......", ".#......", "..#....."});
        QTest::newRow("a corner does not join lit cells") << diagonal << cell(1, 1) << drawnPattern({"#......."});
        // The fill starts below the diagonal and gets above it by going round its lower end, side
        // by side through (4,4). It covers 64 - 3 = 61 cells.
        QTest::newRow("dark cells through a diagonal's gaps") << diagonal << cell(1, 2) << inverted(diagonal);
        QTest::newRow("an empty grid: all of it") << Pattern{} << cell(5, 5) << inverted(Pattern{});
        // Given directly as a point counted from 0: x = 8 is the first column past the edge. The
        // result is an empty mask.
        QTest::newRow("off the grid: nothing") << box << QPoint(8, 0) << Pattern{};
    }
    void regions()
    {
        QFETCH(Pattern, lit);
        QFETCH(QPoint, start);
        QFETCH(Pattern, expected);
        QCOMPARE(regionCells(lit, start), expected);
    }

    void withCellsSetsOnlyThose()
    {
        // The mask covers one lit cell, column 2, and one dark cell, column 3. Both end up in the
        // requested state, which tells setting from toggling, and row 2 must stay as it was.
        const Pattern p = drawnPattern({"##......", "##......"});
        const Pattern cells = drawnPattern({".##....."});
        QCOMPARE(withCells(p, cells, true), drawnPattern({"###.....", "##......"}));
        QCOMPARE(withCells(p, cells, false), drawnPattern({"#.......", "##......"}));
    }
};

QTEST_GUILESS_MAIN(ShapesTest)
#include "shapes_test.moc"
