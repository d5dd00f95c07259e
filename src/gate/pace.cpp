/*
 * Keeps the chosen pause and the line's byte time side by side, and emits changed when the pause
 * in force or the mode switches.
 */
#include "gate/pace.h"

#include "device/linepace.h"

#include <algorithm>
#include <cmath>

namespace ledterm {

Pace::Pace(QObject *parent)
    : QObject(parent)
    , m_ms(paceDefaultMs)
{
}

double Pace::bounded(double ms)
{
    return std::isfinite(ms) ? std::clamp(ms, paceMinMs, paceMaxMs) : paceDefaultMs;
}

void Pace::setMs(double ms)
{
    ms = bounded(ms);
    if (ms == m_ms && !m_lineSpeed)
        return;
    const double before = this->ms();
    const bool wasLine = m_lineSpeed;
    m_ms = ms;
    m_lineSpeed = false;
    // Leaving line speed is announced even when the pause comes out equal, since atLineSpeed() has
    // changed.
    if (wasLine)
        emit changed(this->ms());
    else
        tell(before);
}

void Pace::setAtLineSpeed(bool on)
{
    if (on == m_lineSpeed)
        return;
    m_lineSpeed = on;
    emit changed(ms());
}

void Pace::setLineByteMs(double ms)
{
    const double before = this->ms();
    // Zero makes ms() fall back to the chosen pause.
    m_lineByteMs = std::isfinite(ms) && ms > 0 ? ms : 0;
    tell(before);
}

void Pace::tell(double before)
{
    if (ms() != before)
        emit changed(ms());
}

} // namespace ledterm
