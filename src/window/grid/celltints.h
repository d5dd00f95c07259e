#pragma once

#include "window/patterngrid.h"

#include <QColor>

namespace ledterm {

// Colours behind the grid's check boxes that show something other than the pattern: the
// shape a drag is drawing, the animation's previous frame. Only the boxes' background
// changes; their check marks, and so the pattern and what is sent, stay as they are. The
// shape, when there is one, shows over the previous frame.
class CellTints {
public:
    enum class Layer { Shape, PreviousFrame };

    explicit CellTints(const PatternGrid::Cells &cells)
        : m_cells(cells)
    {
    }

    // The cells (a pattern's bits) that show the layer's tint; none clears it.
    void set(Layer layer, const Pattern &cells);
    const Pattern &cells(Layer layer) const { return layer == Layer::Shape ? m_shape : m_previous; }

    static QColor colourOf(Layer layer);

private:
    void show();

    PatternGrid::Cells m_cells;
    Pattern m_shape{};
    Pattern m_previous{};
};

} // namespace ledterm
