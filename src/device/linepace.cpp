#include "linepace.h"

#include "words/czechnumber.h"

#include <cmath>

namespace ledterm {

double lineByteMs(const SerialSettings &settings)
{
    if (settings.baud <= 0)
        return 0;
    const double parity = settings.parity == SerialSettings::Parity::None ? 0 : 1;
    const double stop = settings.stopBits == SerialSettings::StopBits::One          ? 1
                        : settings.stopBits == SerialSettings::StopBits::OneAndHalf ? 1.5
                                                                                    : 2;
    // Milliseconds times bits first, so that a whole result (12 bits at 2400 Bd) stays whole.
    return 1000.0 * (1 + settings.dataBits + parity + stop) / settings.baud;
}

std::optional<QString> paceProblem(double paceMs, const SerialSettings &settings)
{
    if (std::isnan(paceMs))
        return QStringLiteral("tempo není číslo");
    const double byteMs = lineByteMs(settings);
    // The line's own limit is the more telling reason, except for a pace that is no pause.
    if (paceMs > 0 && paceMs < byteMs) {
        // As many places as it takes for the two figures to differ (4,1667 and 4,1666, not
        // 4,17 twice), up to a millionth of a millisecond.
        int decimals = 2;
        while (decimals < 6 && czechNumber(byteMs, decimals) == czechNumber(paceMs, decimals))
            ++decimals;
        return QStringLiteral("při %1 Bd trvá bajt na lince %2 ms; tempo %3 ms je kratší")
            .arg(settings.baud)
            .arg(czechNumber(byteMs, decimals))
            .arg(czechNumber(paceMs, decimals));
    }
    if (paceMs < paceMinMs || paceMs > paceMaxMs)
        return QStringLiteral("tempo %1 ms je mimo %2 až %3 ms")
            .arg(czechNumber(paceMs))
            .arg(czechNumber(paceMinMs))
            .arg(czechNumber(paceMaxMs));
    return std::nullopt;
}

} // namespace ledterm
