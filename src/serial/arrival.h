#pragma once

#include <QtGlobal>

#include <chrono>
#include <vector>

namespace ledterm {

// When received bytes came, on the steady clock: a wall clock may jump while bytes wait.
using ArrivalTime = std::chrono::steady_clock::time_point;

// Received bytes that came together: how many, and when.
struct ReceivedRun {
    qsizetype bytes = 0;
    ArrivalTime at;
};
using ReceivedRuns = std::vector<ReceivedRun>;

} // namespace ledterm
