/*
 * Adds up the time since the last byte taken and loses bytes until it reaches the minimum gap.
 */
#include "busygate.h"

#include <algorithm>

namespace ledemu {

BusyGate::BusyGate(double minGapMs, double byteMs)
    : m_minGapMs(minGapMs)
    , m_byteMs(byteMs)
{
}

std::optional<double> BusyGate::admit(double atMs)
{
    if (!m_lastAtMs) {
        m_lastAtMs = atMs;
        m_sinceTakenMs = 0;
        return std::nullopt;
    }
    // With a 10 ms minimum and 4.17 ms bytes, a burst's second and third (4.17, 8.34) are lost,
    // its fourth (12.51) is taken.
    const double gap = m_sinceTakenMs + std::max(atMs - *m_lastAtMs, m_byteMs);
    m_lastAtMs = atMs;
    if (gap < m_minGapMs) {
        m_sinceTakenMs = gap;
        ++m_lost;
        return gap;
    }
    m_sinceTakenMs = 0;
    return std::nullopt;
}

} // namespace ledemu
