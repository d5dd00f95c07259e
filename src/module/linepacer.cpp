/*
 * Keeps a single time, when the line can start its next byte: waking an idle line moves it up to
 * now, and sending moves it on by the bytes' wire time.
 */
#include "linepacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ledemu {

LinePacer::LinePacer(int baud, double bitsPerByte)
    : m_byteMs(bitsPerByte * 1000.0 / baud)
    , m_freeAtMs(-std::numeric_limits<double>::infinity())
{
}

void LinePacer::wake(double nowMs)
{
    m_freeAtMs = std::max(m_freeAtMs, nowMs);
}

double LinePacer::firstSlot(double nowMs) const
{
    return std::max(m_freeAtMs, nowMs - slackMs);
}

std::size_t LinePacer::due(double nowMs, std::size_t waiting) const
{
    const double first = firstSlot(nowMs);
    if (waiting == 0 || first > nowMs)
        return 0;
    // The slot at first counts too, hence the + 1: at 2400 baud a byte takes 4.17 ms, so 8 ms
    // behind gives floor(1.92) + 1 = 2.
    const auto slots = std::size_t(std::floor((nowMs - first) / m_byteMs)) + 1;
    return std::min(slots, waiting);
}

void LinePacer::sent(std::size_t n, double nowMs)
{
    // Counted from the slot, not from nowMs, so a late timer does not stretch the schedule.
    if (n > 0)
        m_freeAtMs = firstSlot(nowMs) + double(n) * m_byteMs;
}

} // namespace ledemu
