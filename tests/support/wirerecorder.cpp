/*
 * Reads a descriptor on a background thread and stores the bytes with their arrival times in
 * m_arrivals, which m_mutex guards. The readers copy or count under the same lock, so they can be
 * called while bytes still come.
 */
#include "wirerecorder.h"

#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace ledterm::test {

WireRecorder::WireRecorder(int fd)
    : m_fd(fd)
    , m_thread([this] { run(); })
{
}

WireRecorder::~WireRecorder()
{
    // The thread sees this at the latest when its 20 ms poll runs out, so the join is short.
    m_stop = true;
    m_thread.join();
}

void WireRecorder::run()
{
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[256];
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        // Taken right after the read and before the lock, so waiting for a reader does not shift
        // it. Bytes of one read share one time.
        const auto now = Clock::now();
        if (n <= 0)
            continue;
        std::lock_guard lock(m_mutex);
        for (ssize_t i = 0; i < n; ++i)
            m_arrivals.push_back({quint8(buf[i]), now});
    }
}

std::vector<WireRecorder::Arrival> WireRecorder::arrivals() const
{
    std::lock_guard lock(m_mutex);
    return m_arrivals;
}

QByteArray WireRecorder::bytes() const
{
    QByteArray out;
    for (const Arrival &a : arrivals())
        out.append(char(a.byte));
    return out;
}

double WireRecorder::cpuSeconds()
{
    clockid_t clock{};
    timespec t{};
    if (::pthread_getcpuclockid(m_thread.native_handle(), &clock) != 0 || ::clock_gettime(clock, &t) != 0)
        return 0;
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

bool WireRecorder::waitFor(size_t n, int timeoutMs) const
{
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
        {
            std::lock_guard lock(m_mutex);
            if (m_arrivals.size() >= n)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace ledterm::test
