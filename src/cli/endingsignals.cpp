/*
 * Carries Unix ending signals from an async handler into the Qt event loop over a socket pair. The
 * handler counts each signal, then exits at once or writes the number as one byte; a notifier on
 * the other end wakes the object, which reads the byte and emits it. Both sides share file-level
 * globals, as a signal handler gets no object pointer.
 */
#include "cli/endingsignals.h"

#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace ledterm {

#ifndef Q_OS_WIN
namespace {

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};
// Lock-free, so safe to count in a signal handler.
std::atomic<int> g_signals{0};
std::atomic<int> g_endsAtOnce{2};
static_assert(std::atomic<int>::is_always_lock_free);

// Only async-signal-safe calls here: the event loop does the real work.
void onEndingSignal(int signo)
{
    // fetch_add gives the count before this signal, hence the + 1: with a limit of 2 the first
    // signal makes 1 and is passed on, the second makes 2 and, for SIGINT, exits with 130.
    if (g_signals.fetch_add(1) + 1 >= g_endsAtOnce)
        _exit(128 + signo);
    const char byte = char(signo);
    [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
}

} // namespace
#endif

EndingSignals::EndingSignals(int endsAtOnce, QObject *parent)
    : QObject(parent)
{
#ifndef Q_OS_WIN
    g_endsAtOnce = endsAtOnce;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    g_signals = 0;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndingSignals::onSignal);
    struct sigaction action { };
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signo : endingSignals)
        ::sigaction(signo, &action, nullptr);
#else
    Q_UNUSED(endsAtOnce);
#endif
}

EndingSignals::~EndingSignals()
{
#ifndef Q_OS_WIN
    // Null when the socket pair could not be made; no handler was installed then.
    if (!m_notifier)
        return;
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // The default actions return before the ends close, so the handler never writes to a closed
    // descriptor.
    for (int signo : endingSignals)
        ::sigaction(signo, &action, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
#endif
}

void EndingSignals::onSignal()
{
#ifndef Q_OS_WIN
    char byte = 0;
    [[maybe_unused]] const auto got = ::read(g_pipe[0], &byte, 1);
    emit received(int(quint8(byte)));
#endif
}

} // namespace ledterm
