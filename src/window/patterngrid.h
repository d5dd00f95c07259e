#pragma once

#include "pattern/gridmodel.h"

#include <QObject>

#include <array>

class QCheckBox;
class QLineEdit;

namespace ledterm {

// The 8x8 grid of check boxes and the eight boxes that show its column bytes: a view of
// the grid's model. A cell the user toggles changes the model; every change of the model
// shows in the cells at once, and in the boxes at the next refresh (a frame
// selected in the animation's strip at once).
class PatternGrid : public QObject {
    Q_OBJECT
public:
    // cells[c][r]: column c, row r, counted from 0.
    using Cells = std::array<std::array<QCheckBox *, gridSize>, gridSize>;
    using ColumnBoxes = std::array<QLineEdit *, gridSize>;

    PatternGrid(GridModel &model, const Cells &cells, const ColumnBoxes &boxes, QObject *parent = nullptr);

    // Writes each column's byte from the model into its box.
    void refreshColumns();

private:
    void show(const Pattern &changedCells);

    GridModel &m_model;
    Cells m_cells;
    ColumnBoxes m_boxes;
    bool m_showing = false; // the cells are being set from the model
};

} // namespace ledterm
