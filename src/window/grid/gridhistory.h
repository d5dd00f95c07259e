#pragma once

#include "gate/handlergate.h"
#include "pattern/patternops.h"
#include "window/patterngrid.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QUndoStack;

namespace ledterm {

// The grid's edits as steps on the undo history: a tool's change is one step under the
// tool's name, a drag stroke one step, and any other change of cells (a click, the
// "VYMAZAT SLOUPCE" button) one step per turn of the event loop, named by the handler that
// made it or by the cell. Undo and redo set the cells, so whoever listens to the cells
// (live sending, the column boxes) follows as after any edit.
class GridHistory : public QObject {
    Q_OBJECT
public:
    GridHistory(const PatternGrid::Cells &cells, const PatternGrid::ColumnBoxes &boxes, QUndoStack &stack,
                const HandlerGate &gate, QObject *parent = nullptr);
    ~GridHistory() override;

    QUndoStack &stack() { return m_stack; }
    // Runs work; what it changes in the grid becomes one step called label.
    void edit(const QString &label, const std::function<void()> &work);
    // Between the two, the cells' changes gather into one step.
    void beginStroke();
    void endStroke();
    void undo();
    void redo();

private:
    friend class GridStep;
    void cellToggled(int column, int row);
    void flushPending();
    void push(const QString &label, const Pattern &before, const Pattern &after);
    void apply(const Pattern &pattern);

    PatternGrid m_grid;
    QUndoStack &m_stack;
    const HandlerGate &m_gate;
    bool m_applying = false; // undo or redo sets the cells
    int m_inEdit = 0;
    bool m_inStroke = false;
    Pattern m_strokeBefore{};
    bool m_pending = false;  // cells changed outside any tool, not yet a step
    Pattern m_pendingBefore{};
    QString m_pendingLabel;
    QTimer m_pendingTimer;
};

} // namespace ledterm
