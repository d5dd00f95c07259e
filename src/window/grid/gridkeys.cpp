/*
 * Filters the events of the grid's check boxes to move the focus or shift the picture by key, and
 * keeps their accessible descriptions current. A description is rebuilt when its cell is toggled
 * or its tool tip changes, the latter passed from the event filter through tipChanged. Keys not
 * handled here go on to the check box.
 */
#include "window/grid/gridkeys.h"

#include <QAccessible>
#include <QCheckBox>
#include <QKeyEvent>

namespace ledterm {

GridKeys::GridKeys(const PatternGrid::Cells &cells, std::function<void(const char *tool)> shift, QObject *parent)
    : QObject(parent)
    , m_cells(cells)
    , m_shift(std::move(shift))
{
    for (int c = 0; c < gridSize; ++c)
        for (int r = 0; r < gridSize; ++r) {
            QCheckBox *cell = m_cells[size_t(c)][size_t(r)];
            cell->installEventFilter(this);
            // The designed name keeps its words; the description says the place row first
            // and whether the cell is lit, and a reader is told when that changes. The tool
            // tip, which a description set here would hide from the reader, follows it.
            const auto describe = [cell, c, r](bool lit) {
                // Read anew on each call, so the description carries the tip as it is now.
                const QString hint = cell->toolTip();
                // Counted from one: c = 0 and r = 2 on a lit cell give "řádek 3, sloupec 1,
                // svítí".
                const QString place = QStringLiteral("řádek %1, sloupec %2, %3")
                                          .arg(r + 1)
                                          .arg(c + 1)
                                          .arg(lit ? QStringLiteral("svítí") : QStringLiteral("nesvítí"));
                cell->setAccessibleDescription(hint.isEmpty() ? place : place + u'\n' + hint);
                QAccessibleEvent changed(cell, QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&changed);
            };
            // The first description is set by hand, as toggled comes only with a change.
            describe(cell->isChecked());
            connect(cell, &QCheckBox::toggled, cell, describe);
            // The signal reaches the handler of every cell, so each one checks that the change is
            // its own.
            connect(this, &GridKeys::tipChanged, cell, [cell, describe](QObject *changed) {
                if (changed == cell)
                    describe(cell->isChecked());
            });
        }
}

bool GridKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Announced but not consumed: the check box still gets the event.
    if (event->type() == QEvent::ToolTipChange)
        emit tipChanged(watched);
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    int column = -1;
    int row = -1;
    // The break leaves only the inner loop; the test on column ends the outer one.
    for (int c = 0; c < gridSize && column < 0; ++c)
        for (int r = 0; r < gridSize; ++r)
            if (m_cells[size_t(c)][size_t(r)] == watched) {
                column = c;
                row = r;
                break;
            }
    if (column < 0)
        return false;
    // An exact match, so Ctrl+Shift with an arrow does not shift the picture.
    if (key->modifiers() == Qt::ShiftModifier) {
        const char *tool = key->key() == Qt::Key_Up      ? "shiftUp"
                           : key->key() == Qt::Key_Down  ? "shiftDown"
                           : key->key() == Qt::Key_Left  ? "shiftLeft"
                           : key->key() == Qt::Key_Right ? "shiftRight"
                                                         : nullptr;
        if (!tool)
            return false;
        m_shift(tool);
        return true;
    }
    // Keys of the numeric pad carry KeypadModifier and count as plain ones; Ctrl or Alt
    // combinations pass through.
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    // The clamp keeps the index in the grid: Left in column 0 stays at 0.
    case Qt::Key_Left: column = std::max(column - 1, 0); break;
    case Qt::Key_Right: column = std::min(column + 1, gridSize - 1); break;
    case Qt::Key_Up: row = std::max(row - 1, 0); break;
    case Qt::Key_Down: row = std::min(row + 1, gridSize - 1); break;
    case Qt::Key_Home: column = 0; break;
    case Qt::Key_End: column = gridSize - 1; break;
    case Qt::Key_PageUp: row = 0; break;
    case Qt::Key_PageDown: row = gridSize - 1; break;
    // Space and Tab, among others, keep their usual effect.
    default: return false;
    }
    // The cell's own name tells a screen reader where the focus now is.
    m_cells[size_t(column)][size_t(row)]->setFocus(Qt::OtherFocusReason);
    // Consumed even when the focus stays at an edge, otherwise the check box would act on the
    // arrow by Qt's own rules and could move the focus elsewhere.
    return true;
}

} // namespace ledterm
