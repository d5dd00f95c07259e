#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace ledterm {

// Runs a function once a point on the steady clock has come, never sooner, woken once by
// the kernel at that point (a timerfd the event loop watches) rather than by a timeout
// rounded to whole milliseconds. Where no timerfd can be had, a precise QTimer does it.
class DeadlineTimer : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    explicit DeadlineTimer(QObject *parent = nullptr);
    ~DeadlineTimer() override;

    // Replaces what was waiting; then runs from the event loop, also for a point passed.
    void start(Clock::time_point at, std::function<void()> then);
    void stop();
    bool active() const { return bool(m_then); }

private:
    void arm();
    void fired();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_fallback = nullptr;
    Clock::time_point m_at;
    std::function<void()> m_then;
};

} // namespace ledterm
