#include "frametiming.h"

#include "device/czechnumber.h"

#include <algorithm>

namespace ledterm {
namespace {

// "1 pár", "2 páry", "5 párů".
QString pairsWord(int n)
{
    const QString word = n == 1 ? QStringLiteral("pár") : (n >= 2 && n <= 4) ? QStringLiteral("páry") : QStringLiteral("párů");
    return czechNumber(n) + u' ' + word;
}

} // namespace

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
    if (needed <= frameMs)
        return std::nullopt;
    return QStringLiteral("snímek %1 se protáhne na %2 ms místo %3 ms (%4 × 2 × %5 ms)")
        .arg(frameIndex + 1)
        .arg(czechNumber(needed), czechNumber(frameMs), pairsWord(pairs), czechNumber(paceMs));
}

std::optional<QString> StretchNotices::take(int frameIndex, int frameMs, int pairs, double paceMs)
{
    std::optional<QString> notice = stretchNotice(frameIndex, frameMs, pairs, paceMs);
    if (!notice || !m_told.insert(frameIndex).second)
        return std::nullopt;
    return notice;
}

} // namespace ledterm
