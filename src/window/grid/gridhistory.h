#pragma once

#include "gate/handlergate.h"
#include "pattern/gridmodel.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QUndoGroup;
class QUndoStack;

namespace ledterm {

// The grid's edits as steps on the undo history: a tool's change is one step under the
// tool's name, a drag stroke one step, and any other change of cells (a click, the
// "VYMAZAT SLOUPCE" button) one step per turn of the event loop, named by the handler that
// made it or by the cell. The grid showing a selected animation frame is no edit. Undo and
// redo set the model, so whoever follows it (live sending, the column boxes, the frame)
// follows as after any edit. Steps go on the group's active stack: the grid's own, or the
// animation's while the grid shows its frames, so that neither offers the other's steps.
class GridHistory : public QObject {
    Q_OBJECT
public:
    GridHistory(GridModel &model, QUndoGroup &group, const HandlerGate &gate, QObject *parent = nullptr);
    ~GridHistory() override;

    QUndoGroup &group() { return m_group; }
    // The history the grid's undo walks now.
    QUndoStack &stack();
    // Runs work; what it changes in the grid becomes one step called label.
    void edit(const QString &label, const std::function<void()> &work);
    // Between the two, the cells' changes gather into one step, called label (the tool's name).
    void beginStroke();
    void endStroke(const QString &label);
    void undo();
    void redo();

    // Where an edit was made (the animation frame the grid showed), and how to go back
    // there before its undo or redo sets the grid: without it a step would land on
    // whatever frame is shown then. -1: nowhere in particular.
    void setPlace(std::function<int()> where, std::function<void(int)> goTo);

private:
    friend class GridStep;
    void modelChanged(GridChange why, const Pattern &before);
    void flushPending(const Pattern &after);
    void push(const QString &label, const Pattern &before, const Pattern &after, int place);
    void apply(const Pattern &pattern, int place);
    int place() const { return m_where ? m_where() : -1; }

    GridModel &m_model;
    QUndoGroup &m_group;
    const HandlerGate &m_gate;
    std::function<int()> m_where;
    std::function<void(int)> m_goTo;
    int m_inEdit = 0;
    bool m_inStroke = false;
    Pattern m_strokeBefore{};
    int m_strokePlace = -1;
    bool m_pending = false; // cells changed outside any tool, not yet a step
    Pattern m_pendingBefore{};
    int m_pendingPlace = -1;
    QString m_pendingLabel;
    QTimer m_pendingTimer;
};

} // namespace ledterm
