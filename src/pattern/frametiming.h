#pragma once

#include <QString>

#include <optional>
#include <set>

namespace ledterm {

// How long a frame's register pairs take at a pace: two bytes a pair, the pace after each.
double pairsMs(int pairs, double paceMs);
// How long a frame stays on the matrix: its own time, or longer when its pairs need longer.
double frameShownMs(int frameMs, int pairs, double paceMs);

// Why frame frameIndex (counted from 0) stays longer than its time, with the numbers;
// nothing when its pairs fit in its time.
std::optional<QString> stretchNotice(int frameIndex, int frameMs, int pairs, double paceMs);

// The stretch notices of one play: each frame's is given the first time only, so a looping
// animation does not repeat them every round.
class StretchNotices {
public:
    std::optional<QString> take(int frameIndex, int frameMs, int pairs, double paceMs);
    // A new play, or frames edited: every frame may be told about again.
    void reset() { m_told.clear(); }

private:
    std::set<int> m_told;
};

} // namespace ledterm
