#include "show/pacesetting.h"

#include "device/linepace.h"

namespace ledterm {

PaceSetting::PaceSetting(Remember remember, QObject *parent)
    : Pace(parent)
    , m_stored(QStringLiteral("sending/paceMs"), paceDefaultMs, [](const QVariant &stored, double fallback) {
        bool ok = false;
        const double ms = stored.toDouble(&ok);
        return Pace::bounded(ok ? ms : fallback);
    })
{
    setMs(m_stored.load());
    if (remember == Remember::Yes)
        connect(this, &Pace::changed, this, [this](double ms) { m_stored.store(ms); });
}

} // namespace ledterm
