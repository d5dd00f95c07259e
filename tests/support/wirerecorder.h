#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace ledterm::test {

// Reads the far end of a pseudo-terminal on a thread of its own and notes when each byte
// arrived, so a test can check the order and the spacing of bytes on the wire while the
// window's thread is busy pausing.
class WireRecorder {
public:
    using Clock = std::chrono::steady_clock;
    struct Arrival {
        quint8 byte;
        Clock::time_point at;
    };

    explicit WireRecorder(int fd);
    ~WireRecorder();

    std::vector<Arrival> arrivals() const;
    QByteArray bytes() const;
    // Waits until n bytes have arrived or the time is up.
    bool waitFor(size_t n, int timeoutMs) const;
    // The CPU time its reading thread has used: a benchmark that runs the far end in the
    // process it measures leaves this out.
    double cpuSeconds();

private:
    void run();

    int m_fd;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Arrival> m_arrivals;
    std::thread m_thread;
};

} // namespace ledterm::test
