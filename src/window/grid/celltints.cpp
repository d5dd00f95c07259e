#include "window/grid/celltints.h"

#include <QCheckBox>

namespace ledterm {

QColor CellTints::colourOf(Layer layer)
{
    // A clear blue for the shape under the pointer; a pale amber, the colour of an LED
    // seen faintly, for the frame before.
    return layer == Layer::Shape ? QColor(0x6C, 0xB4, 0xFF) : QColor(0xFF, 0xDC, 0xA8);
}

void CellTints::set(Layer layer, const Pattern &cells)
{
    Pattern &held = layer == Layer::Shape ? m_shape : m_previous;
    if (held == cells)
        return;
    held = cells;
    show();
}

void CellTints::show()
{
    for (size_t c = 0; c < m_cells.size(); ++c) {
        for (size_t r = 0; r < m_cells[c].size(); ++r) {
            QCheckBox *cell = m_cells[c][r];
            const bool shape = (m_shape[c] >> r) & 1, previous = (m_previous[c] >> r) & 1;
            if (!shape && !previous) {
                if (cell->autoFillBackground()) {
                    cell->setAutoFillBackground(false);
                    cell->setPalette(QPalette());
                }
                continue;
            }
            // Base fills the box a check mark is drawn in, Window the space around it.
            QPalette palette = cell->palette();
            const QColor tint = colourOf(shape ? Layer::Shape : Layer::PreviousFrame);
            palette.setColor(QPalette::Window, tint);
            palette.setColor(QPalette::Base, tint);
            cell->setPalette(palette);
            cell->setAutoFillBackground(true);
        }
    }
}

} // namespace ledterm
