#include "cli/erroroutput.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <cstdio>
#endif

namespace ledterm {

ErrorOutput::ErrorOutput(int fd)
    : m_fd(fd)
{
#ifdef Q_OS_UNIX
    m_terminal = ::isatty(fd) == 1;
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return;
    if (S_ISSOCK(st.st_mode)) {
        m_socket = true; // send() waits on nothing with MSG_DONTWAIT
    } else if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
        // O_NONBLOCK on standard error itself would reach the shell that shares it; a new
        // description of the same pipe or terminal is this program's alone.
        m_ownFd = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                         O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    // A regular file takes what is written without waiting on anyone.
#endif
}

ErrorOutput::~ErrorOutput()
{
#ifdef Q_OS_UNIX
    if (m_ownFd >= 0)
        ::close(m_ownFd);
#endif
}

void ErrorOutput::write(const QByteArray &text)
{
    if (m_pending.size() + text.size() > errorOutputBuffer) {
        ++m_dropped;
        writeSome();
        return;
    }
    m_pending += text;
    writeSome();
}

void ErrorOutput::writeSome()
{
#ifdef Q_OS_UNIX
    while (!m_pending.isEmpty()) {
        ssize_t n = -1;
        if (m_socket) {
            n = ::send(m_fd, m_pending.constData(), size_t(m_pending.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        } else if (m_ownFd >= 0) {
            n = ::write(m_ownFd, m_pending.constData(), size_t(m_pending.size()));
        } else {
            // Where no description of its own could be had (a FIFO's reader went): only
            // when there is room, so at worst a write waits for a page to empty.
            struct pollfd p {
                m_fd, POLLOUT, 0
            };
            if (::poll(&p, 1, 0) != 1 || !(p.revents & POLLOUT))
                return;
            n = ::write(m_fd, m_pending.constData(), size_t(std::min<qsizetype>(m_pending.size(), PIPE_BUF)));
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Full (EAGAIN), or a reader gone for good (EPIPE): nothing more goes now.
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                m_dropped += m_pending.count('\n');
                m_pending.clear();
            }
            return;
        }
        m_pending.remove(0, n);
    }
#else
    std::fwrite(m_pending.constData(), 1, size_t(m_pending.size()), stderr);
    std::fflush(stderr);
    m_pending.clear();
#endif
}

void ErrorOutput::flush(std::chrono::milliseconds most)
{
    writeSome();
#ifdef Q_OS_UNIX
    const auto until = std::chrono::steady_clock::now() + most;
    while (!m_pending.isEmpty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until
                                                                                - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        struct pollfd p {
            m_ownFd >= 0 ? m_ownFd : m_fd, POLLOUT, 0
        };
        if (::poll(&p, 1, int(left.count())) < 0 && errno != EINTR)
            break;
        if (p.revents & (POLLERR | POLLHUP))
            break;
        writeSome();
    }
#else
    Q_UNUSED(most);
#endif
}

} // namespace ledterm
