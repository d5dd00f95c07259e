/*
 * Walks one round's loads once, collecting the number of late frames, the largest overrun, the
 * longest time needed and the slowest pace that suits every frame. If any frame is late, these
 * become one Czech sentence with the options that would keep time.
 */
#include "cli/stretchsummary.h"

#include "words/czechcount.h"
#include "words/czechnumber.h"
#include "device/linepace.h"
#include "pattern/frametiming.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace ledterm {

std::optional<QString> stretchSummary(const std::vector<FrameLoad> &loads, double paceMs, double lineByteMs,
                                      bool runningText)
{
    int stretched = 0;
    double most = 0;    // the longest overrun
    double longest = 0; // the longest a frame takes
    // Starts at the slowest pace allowed and only goes down, so frames that send nothing leave it
    // alone.
    double keepingPace = paceMaxMs;
    for (const FrameLoad &load : loads) {
        const double needed = pairsMs(load.pairs, paceMs);
        longest = std::max(longest, needed);
        // A pair is two bytes, so 8 pairs in 100 ms allow 100 / 16 = 6.25 ms a byte. The test for
        // pairs also prevents a division by zero.
        if (load.pairs > 0)
            keepingPace = std::min(keepingPace, load.ms / (2.0 * load.pairs));
        if (needed > load.ms) {
            ++stretched;
            most = std::max(most, needed - load.ms);
        }
    }
    if (stretched == 0)
        return std::nullopt;
    const qint64 n = stretched;
    QString text = QStringLiteral("%1 %2 (všech je %3), nejvíc o %4 ms")
                       .arg(n >= 2 && n <= 4 ? QStringLiteral("protáhnou se") : QStringLiteral("protáhne se"),
                            czechCount(n, CzechNoun::Frame), czechNumber(double(loads.size()), 0), czechNumber(most));
    QStringList keeps;
    // Rounded up to whole milliseconds, so 160.2 gives 161; the tiny subtraction keeps
    // floating-point noise just above 160 from giving 161.
    if (runningText) {
        // Eight pairs at the slowest pace take 16 s, well within a step's 60 s.
        keeps << QStringLiteral("--step %1").arg(int(std::ceil(longest - 1e-9)));
    }
    // Rounded down to a hundredth, so that the figure shown keeps time too.
    const double pace = std::floor(keepingPace * 100) / 100;
    const bool paceFits = pace >= paceMinMs && pace >= lineByteMs;
    if (paceFits)
        keeps << QStringLiteral("--pace %1").arg(czechNumber(pace));
    if (!keeps.isEmpty())
        text += QStringLiteral("; čas udrží ") + keeps.join(QStringLiteral(" nebo "));
    // A running text may still have its --step suggested above, so this can follow a remedy or
    // stand without one.
    if (!paceFits) {
        text += QStringLiteral("; tempo by muselo být nejvýš %1 ms, ").arg(czechNumber(pace));
        text += pace < lineByteMs ? QStringLiteral("kratší než bajt na lince (%1 ms)").arg(czechNumber(lineByteMs))
                                  : QStringLiteral("kratší než nejkratší tempo (%1 ms)").arg(czechNumber(paceMinMs));
    }
    return text;
}

} // namespace ledterm
