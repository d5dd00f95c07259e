/*
 * Feeds the stored pace and line-speed choice into Pace and, with Remember::Yes, writes each one
 * back when it changes.
 */
#include "show/pacesetting.h"

#include "device/linepace.h"
#include "files/settingkeys.h"

namespace ledterm {

PaceSetting::PaceSetting(Remember remember, QObject *parent)
    : Pace(parent)
    , m_stored(settingKeys::paceMs, paceDefaultMs,
               [](const QVariant &stored, double fallback) {
                   bool ok = false;
                   const double ms = stored.toDouble(&ok);
                   return Pace::bounded(ok ? ms : fallback);
               })
    , m_lineSpeedStored(settingKeys::atLineSpeed, false)
{
    // Loaded before the connect below, so taking over the stored values triggers no write.
    // Remember::No reads them too but stores nothing.
    setMs(m_stored.load());
    setAtLineSpeed(m_lineSpeedStored.load());
    if (remember == Remember::Yes) {
        connect(this, &Pace::changed, this, [this] {
            if (m_stored.load() != chosenMs())
                m_stored.store(chosenMs());
            if (m_lineSpeedStored.load() != atLineSpeed())
                m_lineSpeedStored.store(atLineSpeed());
        });
    }
}

} // namespace ledterm
