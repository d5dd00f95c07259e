#include "window/grid/gridhistory.h"

#include <QCheckBox>
#include <QUndoCommand>
#include <QUndoStack>

#include <bit>

namespace ledterm {

// One step of the grid: the pattern before it and after it.
class GridStep : public QUndoCommand {
public:
    GridStep(GridHistory &history, const QString &label, const Pattern &before, const Pattern &after)
        : QUndoCommand(label)
        , m_history(history)
        , m_before(before)
        , m_after(after)
    {
    }
    void undo() override { m_history.apply(m_before); }
    // Also on the push, when the grid already shows it: nothing changes then.
    void redo() override { m_history.apply(m_after); }

private:
    GridHistory &m_history;
    Pattern m_before;
    Pattern m_after;
};

namespace {

// What a change of one cell is called when no tool made it.
QString cellLabel(const Pattern &before, const Pattern &after)
{
    int changed = 0;
    int column = 0;
    int row = 0;
    for (size_t c = 0; c < gridSize; ++c) {
        const quint8 diff = quint8(before[c] ^ after[c]);
        changed += std::popcount(diff);
        if (diff) {
            column = int(c) + 1;
            row = std::countr_zero(diff) + 1;
        }
    }
    if (changed != 1)
        return QStringLiteral("Změna obrazce");
    const bool lit = (after[size_t(column - 1)] >> (row - 1)) & 1;
    return (lit ? QStringLiteral("Rozsvítit LED ve sloupci %1, řádku %2") : QStringLiteral("Zhasnout LED ve sloupci %1, řádku %2"))
        .arg(column)
        .arg(row);
}

} // namespace

GridHistory::GridHistory(const PatternGrid::Cells &cells, const PatternGrid::ColumnBoxes &boxes, QUndoStack &stack,
                         const HandlerGate &gate, QObject *parent)
    : QObject(parent)
    , m_grid(cells, boxes)
    , m_stack(stack)
    , m_gate(gate)
{
    m_pendingTimer.setSingleShot(true);
    m_pendingTimer.setInterval(0);
    connect(&m_pendingTimer, &QTimer::timeout, this, &GridHistory::flushPending);
    for (size_t c = 0; c < gridSize; ++c)
        for (size_t r = 0; r < gridSize; ++r)
            connect(cells[c][r], &QCheckBox::toggled, this, [this, c, r] { cellToggled(int(c), int(r)); });
}

GridHistory::~GridHistory()
{
    // Its steps set cells that go with it.
    m_stack.clear();
}

void GridHistory::edit(const QString &label, const std::function<void()> &work)
{
    flushPending();
    const Pattern before = m_grid.pattern();
    ++m_inEdit;
    work();
    --m_inEdit;
    QString name = label;
    if (name.endsWith(u'…'))
        name.chop(1);
    push(name, before, m_grid.pattern());
}

void GridHistory::beginStroke()
{
    flushPending();
    m_strokeBefore = m_grid.pattern();
    m_inStroke = true;
}

void GridHistory::endStroke()
{
    if (!m_inStroke)
        return;
    m_inStroke = false;
    push(QStringLiteral("Kreslení myší"), m_strokeBefore, m_grid.pattern());
}

void GridHistory::undo()
{
    flushPending();
    m_stack.undo();
}

void GridHistory::redo()
{
    flushPending();
    m_stack.redo();
}

void GridHistory::cellToggled(int column, int row)
{
    if (m_applying || m_inEdit > 0 || m_inStroke)
        return;
    if (!m_pending) {
        m_pending = true;
        m_pendingBefore = m_grid.pattern();
        m_pendingBefore[size_t(column)] ^= quint8(1 << row);
        // A designed button's change is called by its caption.
        const HandlerCause &cause = m_gate.cause();
        m_pendingLabel = cause.kind == HandlerCause::Kind::None ? QString() : cause.label;
        m_pendingTimer.start();
    }
}

void GridHistory::flushPending()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_pendingTimer.stop();
    const Pattern after = m_grid.pattern();
    push(m_pendingLabel.isEmpty() ? cellLabel(m_pendingBefore, after) : m_pendingLabel, m_pendingBefore, after);
}

void GridHistory::push(const QString &label, const Pattern &before, const Pattern &after)
{
    if (before != after)
        m_stack.push(new GridStep(*this, label, before, after));
}

void GridHistory::apply(const Pattern &pattern)
{
    m_applying = true;
    m_grid.setPattern(pattern);
    m_applying = false;
}

} // namespace ledterm
