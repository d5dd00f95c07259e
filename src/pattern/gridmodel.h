#pragma once

#include "pattern/patternops.h"

#include <QObject>

namespace ledterm {

// Why the grid's cells changed: what the history, live sending and the animation's frame
// each do depends on it.
enum class GridChange {
    Click,         // a cell clicked, or a designed button, outside any tool
    Stroke,        // a drag of the mouse over the cells
    Tool,          // a tool of the grid's menu, a file or a picture
    Undo,          // undo or redo set the cells back
    FrameSelected, // the grid shows the animation frame just selected: not an edit
};

// The grid's picture, the one place it lives: its check boxes are a view of it, and
// everything else that reads or writes the grid does so here. A cell may also be in a
// third state, as a check box can be set to; it counts twice in its column's value and a
// clear leaves it, and it is not lit in the pattern.
class GridModel : public QObject {
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // The lit cells as column bytes.
    const Pattern &pattern() const { return m_lit; }
    // 0 dark, 1 lit, 2 the third state; column and row counted from 0.
    int cellState(int column, int row) const;
    // What the column's box shows: each row's state times its weight.
    qint16 columnValue(int column) const;

    // Every cell set from p; a cell in the third state takes p's state too.
    void setPattern(const Pattern &p, GridChange why = GridChange::Tool);
    void setCell(int column, int row, int state, GridChange why);
    // The cells given (a pattern's bits) lit, or dark, in one change; drawn dark, a cell in
    // the third state keeps it, as it does under a stroke.
    void setCells(const Pattern &cells, bool lit, GridChange why);
    // Lit cells go dark; cells in the third state stay.
    void clear(GridChange why);

signals:
    // cells has a bit set for each cell that changed (as a pattern does); before is the
    // pattern as it was.
    void changed(const ledterm::Pattern &cells, ledterm::GridChange why, const ledterm::Pattern &before);

private:
    void set(const Pattern &lit, const Pattern &third, GridChange why);

    Pattern m_lit{};
    Pattern m_third{};
};

} // namespace ledterm
