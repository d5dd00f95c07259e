#pragma once

#include "window/patterngrid.h"

#include <QObject>
#include <QPoint>

class QCheckBox;

namespace ledterm {

// Drawing on the grid with the mouse: a press on a cell and a drag across others gives
// every cell passed the state the first cell took. A click that stays on its cell is left
// to the check box, which toggles it as designed.
class GridDrawing : public QObject {
    Q_OBJECT
public:
    // The cells drawn on show model, which the drawing sets.
    GridDrawing(GridModel &model, const PatternGrid::Cells &cells, QObject *parent = nullptr);

signals:
    // A drag leaves its first cell, before that cell changes; and the drag ends.
    void strokeStarted();
    void strokeEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCheckBox *cellAt(QPoint inParent) const;
    void paintAlong(QPoint from, QPoint to);
    void paint(const QCheckBox *cell);

    GridModel &m_model;
    PatternGrid::Cells m_cells;
    QCheckBox *m_pressed = nullptr; // the cell the left button went down on
    bool m_dragging = false;        // the pointer has left that cell for another
    bool m_state = false;           // what the dragged-over cells become
    QPoint m_last;                  // the last pointer position, in the cells' parent
};

} // namespace ledterm
