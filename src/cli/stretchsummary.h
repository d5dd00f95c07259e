#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace ledterm {

// What one frame of a play sends and how long it may take.
struct FrameLoad {
    int ms = 0;    // the frame's time
    int pairs = 0; // the register writes it sends (its changed columns)
};

// The stretch of a play said once, before it starts: how many frames outlast their time,
// by how much at most, and what would keep time: a --pace short enough for every frame
// (if the line carries it), and for a running text a --step long enough. Nothing when
// every frame keeps its time. loads: one round as the player sends it.
std::optional<QString> stretchSummary(const std::vector<FrameLoad> &loads, double paceMs, double lineByteMs,
                                      bool runningText);

} // namespace ledterm
