#include "gate/deadlinetimer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cmath>

namespace ledterm {

DeadlineTimer::DeadlineTimer(QObject *parent)
    : QObject(parent)
    , m_fd(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        m_notifier->setEnabled(false);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            quint64 expirations = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_fd, &expirations, sizeof expirations);
            fired();
        });
    } else {
        m_fallback = new QTimer(this);
        m_fallback->setSingleShot(true);
        m_fallback->setTimerType(Qt::PreciseTimer);
        connect(m_fallback, &QTimer::timeout, this, &DeadlineTimer::fired);
    }
}

DeadlineTimer::~DeadlineTimer()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void DeadlineTimer::start(Clock::time_point at, std::function<void()> then)
{
    m_at = at;
    m_then = std::move(then);
    arm();
}

void DeadlineTimer::stop()
{
    m_then = {};
    if (m_notifier) {
        const itimerspec off{};
        ::timerfd_settime(m_fd, 0, &off, nullptr);
        m_notifier->setEnabled(false);
    } else {
        m_fallback->stop();
    }
}

void DeadlineTimer::arm()
{
    if (m_notifier) {
        // steady_clock is CLOCK_MONOTONIC on Linux: the point is absolute on the same clock.
        const auto since = m_at.time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
        itimerspec when{};
        when.it_value.tv_sec = seconds.count();
        when.it_value.tv_nsec = long(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
        // A zero value would disarm it: a point passed already (or the epoch) fires at once.
        if (when.it_value.tv_sec <= 0 && when.it_value.tv_nsec <= 0)
            when.it_value.tv_nsec = 1;
        ::timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &when, nullptr);
        m_notifier->setEnabled(true);
    } else {
        const double ms = std::chrono::duration<double, std::milli>(m_at - Clock::now()).count();
        m_fallback->start(ms > 0 ? int(std::ceil(ms)) : 0);
    }
}

void DeadlineTimer::fired()
{
    ++m_wakeUps;
    if (!m_then)
        return;
    if (Clock::now() < m_at) { // the fallback timer may come a fraction early
        arm();
        return;
    }
    if (m_notifier)
        m_notifier->setEnabled(false);
    std::function<void()> then = std::move(m_then);
    m_then = {};
    then();
}

} // namespace ledterm
