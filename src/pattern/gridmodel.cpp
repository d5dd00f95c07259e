/*
 * Keeps the grid as two bit masks, one for lit cells and one for the third state. Each edit builds
 * new masks and hands them to set(), which stores them and emits the signal only if some cell
 * differs. No edit leaves a cell in both masks.
 */
#include "pattern/gridmodel.h"

namespace ledterm {

int GridModel::cellState(int column, int row) const
{
    const quint8 bit = quint8(1 << row);
    if (m_lit[size_t(column)] & bit)
        return 1;
    return m_third[size_t(column)] & bit ? 2 : 0;
}

qint16 GridModel::columnValue(int column) const
{
    std::array<int, gridSize> states{};
    for (int r = 0; r < gridSize; ++r)
        states[size_t(r)] = cellState(column, r);
    return ledterm::columnValue(states);
}

void GridModel::setPattern(const Pattern &p, GridChange why)
{
    set(p, Pattern{}, why);
}

void GridModel::setCell(int column, int row, int state, GridChange why)
{
    Pattern lit = m_lit;
    Pattern third = m_third;
    const quint8 bit = quint8(1 << row);
    // Each mask gains or loses the bit by itself, so moving to one state also leaves the other;
    // row must be 0 to 7.
    lit[size_t(column)] = quint8(state == 1 ? lit[size_t(column)] | bit : lit[size_t(column)] & ~bit);
    third[size_t(column)] = quint8(state == 2 ? third[size_t(column)] | bit : third[size_t(column)] & ~bit);
    set(lit, third, why);
}

void GridModel::setCells(const Pattern &cells, bool lit, GridChange why)
{
    Pattern newLit = m_lit;
    Pattern third = m_third;
    for (size_t c = 0; c < gridSize; ++c) {
        newLit[c] = quint8(lit ? newLit[c] | cells[c] : newLit[c] & ~cells[c]);
        if (lit)
            third[c] = quint8(third[c] & ~cells[c]);
    }
    set(newLit, third, why);
}

void GridModel::clear(GridChange why)
{
    set(Pattern{}, m_third, why);
}

void GridModel::set(const Pattern &lit, const Pattern &third, GridChange why)
{
    Pattern cells{};
    bool any = false;
    for (size_t c = 0; c < gridSize; ++c) {
        // A cell going from lit to the third state differs in both masks but yields one bit; lit
        // 0x05 becoming 0x06 yields 0x03.
        cells[c] = quint8((lit[c] ^ m_lit[c]) | (third[c] ^ m_third[c]));
        any = any || cells[c];
    }
    if (!any)
        return;
    // Copied before the overwrite, because slots run with the new state already stored.
    const Pattern before = m_lit;
    m_lit = lit;
    m_third = third;
    emit changed(cells, why, before);
}

} // namespace ledterm
