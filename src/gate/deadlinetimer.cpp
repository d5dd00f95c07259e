#include "gate/deadlinetimer.h"

#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

#include <cmath>

namespace ledterm {
namespace {

// The timerfd calls, where there are any (Linux); elsewhere no descriptor is made and the
// QTimer does the work, so these are never reached.
int makeTimerFd()
{
#ifdef Q_OS_LINUX
    return ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
#else
    return -1;
#endif
}

// Sets the absolute point on CLOCK_MONOTONIC, or disarms with none.
void setTimerFd([[maybe_unused]] int fd, [[maybe_unused]] const std::chrono::nanoseconds *since)
{
#ifdef Q_OS_LINUX
    itimerspec when{};
    if (since) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*since);
        when.it_value.tv_sec = seconds.count();
        when.it_value.tv_nsec = long((*since - seconds).count());
        // A zero value would disarm it: a point passed already (or the epoch) fires at once.
        if (when.it_value.tv_sec <= 0 && when.it_value.tv_nsec <= 0)
            when.it_value.tv_nsec = 1;
    }
    ::timerfd_settime(fd, since ? TFD_TIMER_ABSTIME : 0, &when, nullptr);
#endif
}

void drainTimerFd([[maybe_unused]] int fd)
{
#ifdef Q_OS_LINUX
    quint64 expirations = 0;
    [[maybe_unused]] const ssize_t got = ::read(fd, &expirations, sizeof expirations);
#endif
}

void closeTimerFd([[maybe_unused]] int fd)
{
#ifdef Q_OS_LINUX
    ::close(fd);
#endif
}

} // namespace

DeadlineTimer::DeadlineTimer(QObject *parent)
    : QObject(parent)
    , m_fd(makeTimerFd())
{
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        m_notifier->setEnabled(false);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            drainTimerFd(m_fd);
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
        closeTimerFd(m_fd);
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
        setTimerFd(m_fd, nullptr);
        m_notifier->setEnabled(false);
    } else {
        m_fallback->stop();
    }
}

void DeadlineTimer::arm()
{
    if (m_notifier) {
        // steady_clock is CLOCK_MONOTONIC on Linux: the point is absolute on the same clock.
        const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(m_at.time_since_epoch());
        setTimerFd(m_fd, &since);
        m_notifier->setEnabled(true);
    } else {
        const double ms = std::chrono::duration<double, std::milli>(m_at - Clock::now()).count();
        m_fallback->start(ms > 0 ? int(std::ceil(ms)) : 0);
    }
}

void DeadlineTimer::fired()
{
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
