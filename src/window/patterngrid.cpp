#include "window/patterngrid.h"

#include <QCheckBox>
#include <QLineEdit>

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

} // namespace

void PatternGrid::refreshColumns()
{
    for (size_t c = 0; c < gridSize; ++c) {
        std::array<int, gridSize> states{};
        for (size_t r = 0; r < gridSize; ++r)
            states[r] = cellState(m_cells[c][r]);
        const QString text = QString::number(columnValue(states));
        // Same text, no write: setText would reset a selection the user is copying from.
        if (m_boxes[c]->text() != text)
            m_boxes[c]->setText(text);
    }
}

void PatternGrid::clear()
{
    for (const auto &column : m_cells) {
        for (QCheckBox *cell : column) {
            if (cell->checkState() == Qt::Checked)
                cell->setCheckState(Qt::Unchecked);
        }
    }
}

Pattern PatternGrid::pattern() const
{
    Pattern p{};
    for (size_t c = 0; c < gridSize; ++c)
        for (size_t r = 0; r < gridSize; ++r)
            if (m_cells[c][r]->checkState() == Qt::Checked)
                p[c] |= quint8(1 << r);
    return p;
}

void PatternGrid::setPattern(const Pattern &p)
{
    for (size_t c = 0; c < gridSize; ++c) {
        for (size_t r = 0; r < gridSize; ++r) {
            const Qt::CheckState state = (p[c] >> r) & 1 ? Qt::Checked : Qt::Unchecked;
            if (m_cells[c][r]->checkState() != state)
                m_cells[c][r]->setCheckState(state);
        }
    }
}

} // namespace ledterm
