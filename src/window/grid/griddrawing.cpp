#include "window/grid/griddrawing.h"

#include "pattern/shapes.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace ledterm {

QString drawToolName(DrawTool tool)
{
    switch (tool) {
    case DrawTool::Pencil: return QStringLiteral("tužka");
    case DrawTool::Line: return QStringLiteral("čára");
    case DrawTool::Rectangle: return QStringLiteral("obdélník");
    case DrawTool::FilledRectangle: return QStringLiteral("vyplněný obdélník");
    case DrawTool::Fill: return QStringLiteral("vyplnění oblasti");
    }
    return {};
}

GridDrawing::GridDrawing(GridModel &model, const PatternGrid::Cells &cells, CellTints &tints, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_cells(cells)
    , m_tints(tints)
{
    for (const auto &column : m_cells)
        for (QCheckBox *cell : column)
            cell->installEventFilter(this);
}

void GridDrawing::setTool(DrawTool tool)
{
    // A drag under way ends here, drawing nothing more.
    if (m_pressed && m_dragging)
        emit strokeEnded();
    m_pressed = nullptr;
    m_byKeys = false;
    m_dragging = false;
    m_tints.set(CellTints::Layer::Shape, {});
    m_tool = tool;
}

QPoint GridDrawing::indexOf(const QCheckBox *cell) const
{
    for (size_t c = 0; c < gridSize; ++c)
        for (size_t r = 0; r < gridSize; ++r)
            if (m_cells[c][r] == cell)
                return {int(c), int(r)};
    return {-1, -1};
}

Pattern GridDrawing::shape() const
{
    switch (m_tool) {
    case DrawTool::Line: return lineCells(m_from, m_to);
    case DrawTool::Rectangle: return rectangleCells(m_from, m_to, false);
    case DrawTool::FilledRectangle: return rectangleCells(m_from, m_to, true);
    case DrawTool::Fill: return regionCells(m_model.pattern(), m_from);
    case DrawTool::Pencil: break;
    }
    return {};
}

// A shape takes the mouse from the check boxes: a press does not push a box down, and a
// release toggles none. The cells change on the release only, together.
bool GridDrawing::shapeEvent(QCheckBox *cell, QEvent *event)
{
    // Cast only once the type says it is a mouse event: the filter sees every event.
    const auto mouse = [event] { return static_cast<QMouseEvent *>(event); };
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Esc while the shape shows: nothing is drawn.
        if (m_pressed && key->key() == Qt::Key_Escape) {
            m_pressed = nullptr;
            m_byKeys = false;
            m_tints.set(CellTints::Layer::Shape, {});
            return true;
        }
        if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier)
            return false;
        // Space held is the keyboard's button: its cell is the anchor; the held key's
        // repeats are not new presses.
        if (!key->isAutoRepeat() && !m_pressed)
            press(cell);
        m_byKeys = m_pressed != nullptr;
        return true;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Space)
            return false;
        if (!key->isAutoRepeat() && m_pressed && m_byKeys)
            release();
        return true;
    }
    case QEvent::FocusIn:
        // The arrows move the focus while Space is held: the shape follows to the focused cell.
        if (m_pressed && m_byKeys && m_tool != DrawTool::Fill) {
            m_to = indexOf(cell);
            m_tints.set(CellTints::Layer::Shape, shape());
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse()->button() != Qt::LeftButton)
            return false;
        press(cell);
        m_byKeys = false;
        return true;
    case QEvent::MouseMove: {
        if (cell != m_pressed || m_tool == DrawTool::Fill)
            return m_pressed != nullptr;
        // Over a gap between cells the shape stays as it was.
        if (QCheckBox *under = cellAt(cell->mapToParent(mouse()->position().toPoint()))) {
            m_to = indexOf(under);
            m_tints.set(CellTints::Layer::Shape, shape());
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (cell != m_pressed || mouse()->button() != Qt::LeftButton || m_byKeys)
            return m_pressed != nullptr;
        release();
        return true;
    }
    default: return false;
    }
}

void GridDrawing::press(QCheckBox *cell)
{
    m_pressed = cell;
    m_from = m_to = indexOf(cell);
    // A fill gives the region the other state; a shape draws what its first cell lacks.
    m_state = !((m_model.pattern()[size_t(m_from.x())] >> m_from.y()) & 1);
    if (m_tool != DrawTool::Fill)
        m_tints.set(CellTints::Layer::Shape, shape());
}

void GridDrawing::release()
{
    m_pressed = nullptr;
    m_byKeys = false;
    m_tints.set(CellTints::Layer::Shape, {});
    const Pattern cells = shape();
    const Pattern before = m_model.pattern();
    if (withCells(before, cells, m_state) == before)
        return;
    // All at once: live sending sends each changed column once, with its final byte.
    emit strokeStarted();
    m_model.setCells(cells, m_state, GridChange::Stroke);
    emit strokeEnded();
}

QCheckBox *GridDrawing::cellAt(QPoint inParent) const
{
    for (const auto &column : m_cells)
        for (QCheckBox *cell : column)
            if (cell->geometry().contains(inParent))
                return cell;
    return nullptr;
}

// A fast pointer reports points far apart; the cells between them were passed too.
std::vector<QCheckBox *> GridDrawing::cellsAlong(QPoint from, QPoint to) const
{
    std::vector<QCheckBox *> passed;
    const QPoint d = to - from;
    const int steps = std::max(1, int(std::ceil(std::max(std::abs(d.x()), std::abs(d.y())) / 2.0)));
    for (int i = 1; i <= steps; ++i) {
        if (QCheckBox *cell = cellAt(from + d * (double(i) / steps)))
            passed.push_back(cell);
    }
    return passed;
}

bool GridDrawing::passesAnotherCell(QPoint from, QPoint to) const
{
    const std::vector<QCheckBox *> passed = cellsAlong(from, to);
    return std::any_of(passed.begin(), passed.end(), [this](const QCheckBox *cell) { return cell != m_pressed; });
}

void GridDrawing::paintAlong(QPoint from, QPoint to)
{
    for (const QCheckBox *cell : cellsAlong(from, to))
        paint(cell);
}

void GridDrawing::paint(const QCheckBox *cell)
{
    for (size_t c = 0; c < gridSize; ++c)
        for (size_t r = 0; r < gridSize; ++r)
            if (m_cells[c][r] == cell && (m_model.cellState(int(c), int(r)) == 1) != m_state)
                m_model.setCell(int(c), int(r), m_state ? 1 : 0, GridChange::Stroke);
}

bool GridDrawing::eventFilter(QObject *watched, QEvent *event)
{
    auto *cell = qobject_cast<QCheckBox *>(watched);
    if (!cell)
        return false;
    if (m_tool != DrawTool::Pencil)
        return shapeEvent(cell, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = cell;
            m_dragging = false;
            m_state = !cell->isChecked();
            m_last = cell->mapToParent(mouse->position().toPoint());
        }
        return false;
    }
    case QEvent::MouseMove: {
        // The check box that took the press gets every move until the release.
        if (cell != m_pressed)
            return false;
        const QPoint at = cell->mapToParent(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (!m_dragging) {
            // Still on the first cell or in the gaps round it, having passed no other cell
            // on the way there: maybe a click yet.
            if (!passesAnotherCell(m_last, at)) {
                m_last = at;
                return false;
            }
            m_dragging = true;
            emit strokeStarted();
            m_pressed->setDown(false);
            paint(m_pressed);
        }
        paintAlong(m_last, at);
        m_last = at;
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (cell != m_pressed || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        m_pressed = nullptr;
        if (!m_dragging)
            return false; // a click: the check box toggles itself
        m_dragging = false;
        cell->setDown(false);
        emit strokeEnded();
        return true; // the first cell already took its state; a release must not toggle it back
    default: return false;
    }
}

} // namespace ledterm
