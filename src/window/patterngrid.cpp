/*
 * Joins the check boxes and the GridModel both ways, and writes the model's column values into the
 * text boxes. A toggled cell goes to the model through setCell; the model's changed signal brings
 * back a mask of cells, which show() applies at once and the handler adds to m_pending. The boxes
 * wait for refreshColumns(), which empties that mask.
 */
#include "window/patterngrid.h"

#include <QCheckBox>
#include <QLineEdit>

#include <utility>

namespace ledterm {
namespace {

// A cell's state as a number: 0 unchecked, 1 checked, 2 indeterminate. Qt numbers the
// last two the other way round.
int cellState(const QCheckBox *cell)
{
    switch (cell->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    }
    return 0;
}

// The reverse of cellState(); a number other than 1 or 2 gives unchecked.
Qt::CheckState checkState(int state)
{
    return state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

PatternGrid::PatternGrid(GridModel &model, const Cells &cells, const ColumnBoxes &boxes, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_cells(cells)
    , m_boxes(boxes)
{
    for (size_t c = 0; c < gridSize; ++c) {
        for (size_t r = 0; r < gridSize; ++r) {
            QCheckBox *cell = m_cells[c][r];
            // Set before the connect, so that the first fill does not reach the model as clicks.
            cell->setCheckState(checkState(m_model.cellState(int(c), int(r))));
            connect(cell, &QCheckBox::stateChanged, this, [this, cell, c, r] {
                if (!m_showing)
                    m_model.setCell(int(c), int(r), cellState(cell), GridChange::Click);
            });
        }
    }
    connect(&m_model, &GridModel::changed, this, [this](const Pattern &changedCells, GridChange why) {
        show(changedCells);
        // Read before the new bits go in, so the signal marks only the step from none to some. As
        // m_pending starts full, none is sent before the first refresh.
        const bool wasPending = columnsPending();
        for (size_t c = 0; c < gridSize; ++c) {
            if (changedCells[c] != 0)
                m_pending |= quint8(1u << c);
        }
        // A frame chosen in the strip shows whole at once, its bytes too.
        if (why == GridChange::FrameSelected)
            refreshColumns();
        else if (!wasPending && columnsPending())
            emit columnsChanged();
    });
}

void PatternGrid::show(const Pattern &changedCells)
{
    // setCheckState emits stateChanged before it returns; without the flag each cell written here
    // would go back to the model as a click.
    m_showing = true;
    for (size_t c = 0; c < gridSize; ++c) {
        for (size_t r = 0; r < gridSize; ++r) {
            // Bit r stands for row r: a mask of 5 for a column touches its rows 0 and 2.
            if (!((changedCells[c] >> r) & 1))
                continue;
            const Qt::CheckState state = checkState(m_model.cellState(int(c), int(r)));
            if (m_cells[c][r]->checkState() != state)
                m_cells[c][r]->setCheckState(state);
        }
    }
    m_showing = false;
}

void PatternGrid::refreshColumns()
{
    // Emptied before the boxes are written, so a change arriving during the writes stays marked
    // for the next refresh.
    const quint8 pending = std::exchange(m_pending, quint8(0));
    for (size_t c = 0; c < gridSize; ++c) {
        if (!((pending >> c) & 1))
            continue;
        const QString text = QString::number(m_model.columnValue(int(c)));
        // Same text, no write: setText would reset a selection the user is copying from.
        if (m_boxes[c]->text() != text)
            m_boxes[c]->setText(text);
    }
}

} // namespace ledterm
