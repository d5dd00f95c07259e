#pragma once

#include "window/grid/celltints.h"
#include "window/patterngrid.h"

#include <QObject>
#include <QPoint>

#include <vector>

class QCheckBox;

namespace ledterm {

// How a drag on the grid draws ("Kreslit").
enum class DrawTool {
    Pencil,          // every cell passed takes the state the first cell took
    Line,            // from the pressed cell to the released one
    Rectangle,       // the outline with those two at opposite corners
    FilledRectangle, // the same, every cell in it
    Fill,            // a click: the cells joined to the clicked one in its state take the other
};

// What a stroke of the tool is called on the undo history ("Zpět: obdélník").
QString drawToolName(DrawTool tool);

// Drawing on the grid with the mouse. With the pencil, a press on a cell and a drag across
// others gives every cell passed the state the first cell took, and a click that stays on
// its cell is left to the check box, which toggles it as designed. A line or a rectangle
// shows as a tint while the drag goes and is drawn on the release, in the state the first
// cell did not have; a fill is drawn on the click. Each is one stroke, its cells set
// together. From the keyboard, Space held on a cell is the pressed button: the arrows move
// the shape's other end with the focus, and letting Space go draws it.
class GridDrawing : public QObject {
    Q_OBJECT
public:
    // The cells drawn on show model, which the drawing sets; tints shows the shape.
    GridDrawing(GridModel &model, const PatternGrid::Cells &cells, CellTints &tints, QObject *parent = nullptr);

    void setTool(DrawTool tool);
    DrawTool tool() const { return m_tool; }
    // The left button went down on a cell and is not yet up.
    bool drawing() const { return m_pressed != nullptr; }

signals:
    // A drag leaves its first cell, before that cell changes; and the drag ends.
    void strokeStarted();
    void strokeEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool shapeEvent(QCheckBox *cell, QEvent *event);
    void press(QCheckBox *cell);
    void release();
    Pattern shape() const;
    QPoint indexOf(const QCheckBox *cell) const;
    QCheckBox *cellAt(QPoint inParent) const;
    std::vector<QCheckBox *> cellsAlong(QPoint from, QPoint to) const;
    bool passesAnotherCell(QPoint from, QPoint to) const;
    void paintAlong(QPoint from, QPoint to);
    void paint(const QCheckBox *cell);

    GridModel &m_model;
    PatternGrid::Cells m_cells;
    CellTints &m_tints;
    DrawTool m_tool = DrawTool::Pencil;
    QPoint m_from; // a shape's first cell and its last, column and row
    QPoint m_to;
    QCheckBox *m_pressed = nullptr; // the cell the left button went down on
    bool m_byKeys = false;          // that press was Space's, not the button's
    bool m_dragging = false;        // the pointer has left that cell for another
    bool m_state = false;           // what the dragged-over cells become
    QPoint m_last;                  // the last pointer position, in the cells' parent
};

} // namespace ledterm
