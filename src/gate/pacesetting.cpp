/*
 * Keeps one pace value in QSettings, read at construction and written on each real change before
 * changed is emitted.
 */
#include "gate/pacesetting.h"

#include "device/linepace.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace ledterm {
namespace {

const QString paceKey = QStringLiteral("sending/paceMs");

double bounded(double ms)
{
    // std::clamp would let NaN through; infinity gives the default too, not the maximum.
    return std::isfinite(ms) ? std::clamp(ms, paceMinMs, paceMaxMs) : paceDefaultMs;
}

} // namespace

PaceSetting::PaceSetting(QObject *parent)
    : QObject(parent)
    , m_ms(bounded(QSettings().value(paceKey, paceDefaultMs).toDouble()))
{
}

void PaceSetting::setMs(double ms)
{
    ms = bounded(ms);
    if (ms == m_ms)
        return;
    m_ms = ms;
    QSettings().setValue(paceKey, m_ms);
    emit changed(m_ms);
}

} // namespace ledterm
