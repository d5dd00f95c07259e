#pragma once

#include "patternops.h"

#include <vector>

namespace ledterm {

// One picture of an animation and how long it stays on the matrix, counted from its
// first byte on the wire.
struct Frame {
    Pattern columns{};
    int ms = 0;

    friend bool operator==(const Frame &, const Frame &) = default;
};

using Frames = std::vector<Frame>;

} // namespace ledterm
