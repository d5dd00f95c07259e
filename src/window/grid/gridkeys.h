#pragma once

#include "window/gridcontrols.h"

#include <QObject>

#include <functional>

namespace ledterm {

// The grid from the keyboard: on a cell the arrow keys move the focus to the next cell
// that way, stopping at the edge (no wrap); Home and End go to the row's first and last
// cell, Page Up and Page Down to the column's top and bottom cell; Shift with an arrow moves
// the whole picture, as "Posunout nahoru/dolů/vlevo/vpravo" do. Space toggles a cell, as
// any check box. The mouse is left alone.
class GridKeys : public QObject {
    Q_OBJECT
public:
    // shift runs the grid's tool of that name ("shiftUp", "shiftDown", "shiftLeft",
    // "shiftRight"), as its menu entry would.
    GridKeys(const PatternGrid::Cells &cells, std::function<void(const char *tool)> shift, QObject *parent = nullptr);

signals:
    // A cell's tool tip changed: its description carries the tip after the place.
    void tipChanged(QObject *cell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PatternGrid::Cells m_cells;
    std::function<void(const char *)> m_shift;
};

} // namespace ledterm
