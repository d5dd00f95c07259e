#pragma once

#include "pattern/gridmodel.h"

#include <QObject>

#include <array>

class QCheckBox;
class QLineEdit;

namespace ledterm {

// The 8x8 grid of check boxes and the eight boxes that show its column bytes: a view of
// the grid's model. A cell the user toggles changes the model; every change of the model
// shows in the cells at once, and in the boxes at the next refresh, the poll tick's (a frame
// selected in the animation's strip at once): the changes since the last one gathered, so
// that a burst of them costs one write of each column they changed.
class PatternGrid : public QObject {
    Q_OBJECT
public:
    // cells[c][r]: column c, row r, counted from 0.
    using Cells = std::array<std::array<QCheckBox *, gridSize>, gridSize>;
    using ColumnBoxes = std::array<QLineEdit *, gridSize>;

    PatternGrid(GridModel &model, const Cells &cells, const ColumnBoxes &boxes, QObject *parent = nullptr);

    // Writes into its box the byte of each column the model changed since the last refresh
    // (every column the first time).
    void refreshColumns();
    // A column changed that the boxes do not show yet.
    bool columnsPending() const { return m_pending != 0; }

signals:
    // The first change since the last refresh: a refresh now has something to write.
    void columnsChanged();

private:
    void show(const Pattern &changedCells);

    GridModel &m_model;
    Cells m_cells;
    ColumnBoxes m_boxes;
    bool m_showing = false;  // the cells are being set from the model
    quint8 m_pending = 0xFF; // bit c: column c changed since the boxes were written
};

} // namespace ledterm
