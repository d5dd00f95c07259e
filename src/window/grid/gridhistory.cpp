#include "window/grid/gridhistory.h"

#include <QUndoCommand>
#include <QUndoGroup>
#include <QUndoStack>

#include <bit>
#include <utility>

namespace ledterm {

// One step of the grid: the pattern before it and after it, and where it was made.
class GridStep : public QUndoCommand {
public:
    GridStep(GridHistory &history, const QString &label, const Pattern &before, const Pattern &after, int place)
        : QUndoCommand(label)
        , m_history(history)
        , m_before(before)
        , m_after(after)
        , m_place(place)
    {
    }
    void undo() override { m_history.apply(m_before, m_place); }
    // Not on the push: the step is made of what the grid has already been through, and may
    // be pushed as the grid goes on to show another frame.
    void redo() override
    {
        if (!std::exchange(m_pushed, false))
            m_history.apply(m_after, m_place);
    }

private:
    bool m_pushed = true;
    GridHistory &m_history;
    Pattern m_before;
    Pattern m_after;
    int m_place;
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
    return (lit ? QStringLiteral("Rozsvítit LED ve sloupci %1, řádku %2")
                : QStringLiteral("Zhasnout LED ve sloupci %1, řádku %2"))
        .arg(column)
        .arg(row);
}

} // namespace

GridHistory::GridHistory(GridModel &model, QUndoGroup &group, const HandlerGate &gate, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_group(group)
    , m_gate(gate)
{
    m_pendingTimer.setSingleShot(true);
    m_pendingTimer.setInterval(0);
    connect(&m_pendingTimer, &QTimer::timeout, this, [this] { flushPending(m_model.pattern()); });
    connect(&model, &GridModel::changed, this,
            [this](const Pattern &, GridChange why, const Pattern &before) { modelChanged(why, before); });
}

GridHistory::~GridHistory()
{
    // Its steps set a grid that goes with it.
    for (QUndoStack *stack : m_group.stacks())
        stack->clear();
}

QUndoStack &GridHistory::stack()
{
    return *m_group.activeStack();
}

void GridHistory::setPlace(std::function<int()> where, std::function<void(int)> goTo)
{
    m_where = std::move(where);
    m_goTo = std::move(goTo);
}

void GridHistory::edit(const QString &label, const std::function<void()> &work)
{
    flushPending(m_model.pattern());
    const Pattern before = m_model.pattern();
    const int at = place();
    ++m_inEdit;
    work();
    --m_inEdit;
    QString name = label;
    if (name.endsWith(u'…'))
        name.chop(1);
    push(name, before, m_model.pattern(), at);
}

void GridHistory::beginStroke()
{
    flushPending(m_model.pattern());
    m_strokeBefore = m_model.pattern();
    m_strokePlace = place();
    m_inStroke = true;
}

void GridHistory::endStroke(const QString &label)
{
    if (!m_inStroke)
        return;
    m_inStroke = false;
    push(label, m_strokeBefore, m_model.pattern(), m_strokePlace);
}

void GridHistory::undo()
{
    flushPending(m_model.pattern());
    m_group.undo();
}

void GridHistory::redo()
{
    flushPending(m_model.pattern());
    m_group.redo();
}

void GridHistory::modelChanged(GridChange why, const Pattern &before)
{
    if (why == GridChange::Undo || why == GridChange::FrameSelected) {
        // An edit not yet a step ends where the grid went elsewhere.
        flushPending(before);
        return;
    }
    if (m_inEdit > 0 || m_inStroke || m_pending)
        return;
    m_pending = true;
    m_pendingBefore = before;
    m_pendingPlace = place();
    // A designed button's change is called by its caption.
    const HandlerCause &cause = m_gate.cause();
    m_pendingLabel = cause.kind == HandlerCause::Kind::None ? QString() : cause.label;
    m_pendingTimer.start();
}

void GridHistory::flushPending(const Pattern &after)
{
    if (!m_pending)
        return;
    m_pending = false;
    m_pendingTimer.stop();
    push(m_pendingLabel.isEmpty() ? cellLabel(m_pendingBefore, after) : m_pendingLabel, m_pendingBefore, after,
         m_pendingPlace);
}

void GridHistory::push(const QString &label, const Pattern &before, const Pattern &after, int place)
{
    if (before != after)
        stack().push(new GridStep(*this, label, before, after, place));
}

void GridHistory::apply(const Pattern &pattern, int place)
{
    if (place >= 0 && m_goTo)
        m_goTo(place);
    m_model.setPattern(pattern, GridChange::Undo);
}

} // namespace ledterm
