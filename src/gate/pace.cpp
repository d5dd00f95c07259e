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
    if (ms == m_ms)
        return;
    m_ms = ms;
    emit changed(m_ms);
}

} // namespace ledterm
