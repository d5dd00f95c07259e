#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace ledterm::test {

// Runs work on a thread of its own and says whether it finished within the time, so that
// a call that blocks fails a test instead of hanging it. When it has not finished, release
// is called to unblock it (e.g. a FIFO opened from the other end) before it is joined.
inline bool finishesWithin(std::chrono::milliseconds limit, const std::function<void()> &work,
                           const std::function<void()> &release)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
        work();
        done.set_value();
    });
    const bool inTime = finished.wait_for(limit) == std::future_status::ready;
    if (!inTime)
        release();
    worker.join();
    return inTime;
}

} // namespace ledterm::test
