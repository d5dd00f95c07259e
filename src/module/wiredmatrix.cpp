/*
 * Collects the driver's columns 1 to 8 as elements 0 to 7, then applies the wiring.
 */
#include "wiredmatrix.h"

namespace ledemu {

ledterm::Pattern wiredMatrix(const Max7219 &driver, ledterm::ModuleWay way)
{
    ledterm::Pattern driven{};
    for (int c = 1; c <= 8; ++c)
        driven[std::size_t(c - 1)] = driver.shown(c);
    return ledterm::shownBy(way, driven);
}

} // namespace ledemu
