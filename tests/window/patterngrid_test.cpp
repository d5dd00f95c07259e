#include "app/assembly.h"
#include "window/terminal.h"
#include "window/patterngrid.h"
#include "recordingcomlink.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ledterm;

Q_DECLARE_METATYPE(ledterm::GridChange)

namespace {

// A grid of real check boxes and boxes outside any window, showing a model of their own,
// refreshed by hand.
struct Grid {
    Grid()
    {
        for (size_t c = 0; c < 8; ++c) {
            for (size_t r = 0; r < 8; ++r)
                cells[c][r] = new QCheckBox(&owner);
            boxes[c] = new QLineEdit(&owner);
        }
        grid = std::make_unique<PatternGrid>(model, cells, boxes);
    }
    // k as the window numbers its cells: Check<k>, k = 8(c-1)+r.
    QCheckBox *cell(int k) { return cells[size_t((k - 1) / 8)][size_t((k - 1) % 8)]; }
    QStringList texts() const
    {
        QStringList t;
        for (QLineEdit *b : boxes)
            t << b->text();
        return t;
    }

    QWidget owner;
    GridModel model;
    PatternGrid::Cells cells{};
    PatternGrid::ColumnBoxes boxes{};
    std::unique_ptr<PatternGrid> grid;
};

} // namespace

class PatternGridTest : public QObject {
    Q_OBJECT
private slots:
    void columnBytes_data()
    {
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QStringList>("boxes");
        const QStringList zeros(8, "0");
        auto with = [&](int column, const QString &v) {
            QStringList t = zeros;
            t[column - 1] = v;
            return t;
        };
        QTest::newRow("none") << QList<int>{} << zeros;
        QTest::newRow("Check1: column 1, row 1") << QList<int>{1} << with(1, "1");
        QTest::newRow("Check8: column 1, row 8") << QList<int>{8} << with(1, "128");
        QTest::newRow("all of column 1") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << with(1, "255");
        QTest::newRow("Check20: column 3, row 4") << QList<int>{20} << with(3, "8");
        QTest::newRow("column 8 rows 1, 3, 8") << QList<int>{57, 59, 64} << with(8, "133");
        QStringList all(8, "255");
        QList<int> every;
        for (int k = 1; k <= 64; ++k)
            every << k;
        QTest::newRow("every cell") << every << all;
    }
    void columnBytes()
    {
        QFETCH(QList<int>, checked);
        QFETCH(QStringList, boxes);
        Grid g;
        for (int k : checked)
            g.cell(k)->setChecked(true);
        g.grid->refreshColumns();
        QCOMPARE(g.texts(), boxes);
        // The model is what the cells show.
        Pattern lit{};
        for (int k : checked)
            lit[size_t((k - 1) / 8)] |= quint8(1 << ((k - 1) % 8));
        QCOMPARE(g.model.pattern(), lit);
    }

    // The model's changes show in the cells at once, and each change is told once, with the
    // cells it changed and why; a change to what is already there is none.
    void theCellsShowTheModel()
    {
        Grid g;
        QSignalSpy changed(&g.model, &GridModel::changed);
        const Pattern letterF = {0xFF, 0x89, 0x09, 0x09, 0x09, 0x01, 0x01, 0x40};
        g.model.setPattern(letterF, GridChange::Tool);
        QCOMPARE(g.cell(1)->checkState(), Qt::Checked);    // column 1, row 1
        QCOMPARE(g.cell(9)->checkState(), Qt::Checked);    // column 2, row 1
        QCOMPARE(g.cell(10)->checkState(), Qt::Unchecked); // column 2, row 2
        QCOMPARE(g.cell(64)->checkState(), Qt::Unchecked);
        QCOMPARE(g.cell(63)->checkState(), Qt::Checked); // column 8, row 7
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].value<Pattern>(), letterF);
        QCOMPARE(changed[0][1].value<GridChange>(), GridChange::Tool);
        QCOMPARE(changed[0][2].value<Pattern>(), Pattern{});
        g.model.setPattern(letterF, GridChange::Tool);
        QCOMPARE(changed.size(), 1);

        // A click on a cell is the model's, as a click; it shows in no other cell.
        g.cell(64)->click();
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed[1][0].value<Pattern>(), (Pattern{0, 0, 0, 0, 0, 0, 0, 0x80}));
        QCOMPARE(changed[1][1].value<GridChange>(), GridChange::Click);
        QCOMPARE(changed[1][2].value<Pattern>(), letterF);
        QCOMPARE(g.model.pattern()[7], quint8(0xC0));
        QCOMPARE(g.cell(1)->checkState(), Qt::Checked);
    }

    // The boxes follow the model's changes, gathered until the refresh: a burst of changes
    // is told once, and a box whose column none of them changed is not written again (its
    // selection, which a user may be copying from, stays).
    void theBoxesFollowTheChangesGathered()
    {
        Grid g;
        QSignalSpy pending(g.grid.get(), &PatternGrid::columnsChanged);
        QVERIFY(g.grid->columnsPending()); // nothing shown yet: the first refresh writes every box
        g.grid->refreshColumns();
        QVERIFY(!g.grid->columnsPending());
        QCOMPARE(g.texts(), QStringList(8, "0"));
        g.boxes[7]->selectAll();

        g.cell(1)->setChecked(true);
        g.cell(2)->setChecked(true);
        g.model.setPattern({0x07, 0, 0, 0, 0, 0, 0, 0}, GridChange::Tool);
        QCOMPARE(pending.size(), 1);
        QVERIFY(g.grid->columnsPending());
        QCOMPARE(g.texts(), QStringList(8, "0")); // until the refresh
        g.grid->refreshColumns();
        QCOMPARE(g.texts(), QStringList({"7", "0", "0", "0", "0", "0", "0", "0"}));
        QVERIFY(g.boxes[7]->hasSelectedText());
        QVERIFY(!g.grid->columnsPending());

        // Told again with the first change after the refresh; a frame chosen in the strip
        // is written at once and leaves nothing to tell.
        g.cell(64)->setChecked(true);
        QCOMPARE(pending.size(), 2);
        g.grid->refreshColumns();
        g.model.setPattern({0, 0, 0, 0, 0, 0, 0, 0x01}, GridChange::FrameSelected);
        QCOMPARE(g.texts(), QStringList({"0", "0", "0", "0", "0", "0", "0", "1"}));
        QVERIFY(!g.grid->columnsPending());
        QCOMPARE(pending.size(), 2);
    }

    void clearUnchecksOnlyCheckedCellsAndLeavesTheBoxes()
    {
        Grid g;
        g.model.clear(GridChange::Tool); // nothing checked: nothing changes
        g.cell(1)->setChecked(true);
        g.cell(64)->setChecked(true);
        g.cell(10)->setCheckState(Qt::PartiallyChecked); // indeterminate: counts 2, stays
        g.grid->refreshColumns();
        QCOMPARE(g.texts(), QStringList({"1", "4", "0", "0", "0", "0", "0", "128"}));
        g.model.clear(GridChange::Tool);
        QCOMPARE(g.cell(1)->checkState(), Qt::Unchecked);
        QCOMPARE(g.cell(64)->checkState(), Qt::Unchecked);
        QCOMPARE(g.cell(10)->checkState(), Qt::PartiallyChecked);
        QCOMPARE(g.texts(), QStringList({"1", "4", "0", "0", "0", "0", "0", "128"})); // until the next refresh
        g.grid->refreshColumns();
        QCOMPARE(g.texts(), QStringList({"0", "4", "0", "0", "0", "0", "0", "0"}));
    }

    // A shape's cells set at once: one change for all of them. Drawn lit, a cell in the
    // third state is lit; drawn dark, it keeps its state, as under a stroke.
    void setCellsIsOneChange()
    {
        Grid g;
        g.cell(2)->setCheckState(Qt::PartiallyChecked); // column 1, row 2
        g.cell(3)->setCheckState(Qt::PartiallyChecked); // column 1, row 3
        int changes = 0;
        connect(&g.model, &GridModel::changed, this, [&] { ++changes; });
        g.model.setCells({0x03, 0xFF, 0, 0, 0, 0, 0, 0}, true, GridChange::Stroke);
        QCOMPARE(changes, 1);
        QCOMPARE(g.model.pattern(), (Pattern{0x03, 0xFF, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(g.model.cellState(0, 1), 1);
        QCOMPARE(g.model.cellState(0, 2), 2);
        g.model.setCells({0x07, 0x0F, 0, 0, 0, 0, 0, 0}, false, GridChange::Stroke);
        QCOMPARE(changes, 2);
        QCOMPARE(g.model.pattern(), (Pattern{0, 0xF0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(g.model.cellState(0, 2), 2);
        QCOMPARE(g.cell(3)->checkState(), Qt::PartiallyChecked);
        // Nothing to change: no change told.
        g.model.setCells({0, 0xF0, 0, 0, 0, 0, 0, 0}, true, GridChange::Stroke);
        QCOMPARE(changes, 2);
    }

    void inTheWindowABoxFollowsAClickAtTheNextTick()
    {
        test::RecordingComLink link;
        Assembly app(link);
        Terminal &window = app.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *box = window.findChild<QLineEdit *>("Text7");
        QTRY_COMPARE(box->text(), QStringLiteral("0"));
        auto *cell = window.findChild<QCheckBox *>("Check20");
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(6, 8));
        QCOMPARE(cell->checkState(), Qt::Checked);
        QCOMPARE(box->text(), QStringLiteral("0")); // not at the click
        QTRY_COMPARE(box->text(), QStringLiteral("8"));
        window.findChild<QPushButton *>("Command2")->click();
        QCOMPARE(cell->checkState(), Qt::Unchecked);
        QTRY_COMPARE(box->text(), QStringLiteral("0"));
        QVERIFY(link.calls.isEmpty()); // the grid sends nothing
    }
};

QTEST_MAIN(PatternGridTest)
#include "patterngrid_test.moc"
