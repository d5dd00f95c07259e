/*
 * Works out whether a frame's register pairs outlast its set time, and words a notice when they
 * do.
 */
#include "frametiming.h"

#include "words/czechcount.h"
#include "words/czechnumber.h"

#include <algorithm>

namespace ledterm {
double pairsMs(int pairs, double paceMs)
{
    return pairs * 2 * paceMs;
}

double frameShownMs(int frameMs, int pairs, double paceMs)
{
    return std::max(double(frameMs), pairsMs(pairs, paceMs));
}

std::optional<QString> stretchNotice(int frameIndex, int frameMs, int pairs, double paceMs)
{
    const double needed = pairsMs(pairs, paceMs);
    // An exact fit is no stretch: 8 pairs at 5 ms need 80 ms, so a frame of 80 gets no notice.
    if (needed <= frameMs)
        return std::nullopt;
    return QStringLiteral("snímek %1 se protáhne na %2 ms místo %3 ms (%4 × 2 × %5 ms)")
        .arg(frameIndex + 1)
        .arg(czechNumber(needed), czechNumber(frameMs), czechCount(pairs, CzechNoun::Pair), czechNumber(paceMs));
}

std::optional<QString> StretchNotices::take(int frameIndex, int frameMs, int pairs, double paceMs)
{
    std::optional<QString> notice = stretchNotice(frameIndex, frameMs, pairs, paceMs);
    // The index is stored only when there is a notice, so a frame that fits now can still be
    // reported later.
    if (!notice || !m_told.insert(frameIndex).second)
        return std::nullopt;
    return notice;
}

} // namespace ledterm
