#include "ptypair.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace ledterm::test {

PtyPair::PtyPair()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return;
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        closeMaster();
        return;
    }
    // The name is read while the master holds the number, so it is this pty's.
    const QByteArray slave(::ptsname(m_master));
    m_link = m_dir.filePath(QStringLiteral("tty"));
    if (!m_dir.isValid() || ::symlink(slave.constData(), QFile::encodeName(m_link).constData()) != 0) {
        closeMaster();
        return;
    }
    m_slaveKeeper = ::open(slave.constData(), O_RDWR | O_NOCTTY);
    // Raw on the slave so that no byte is translated on the way (CR to LF and the like).
    termios t{};
    if (m_slaveKeeper >= 0 && ::tcgetattr(m_slaveKeeper, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_slaveKeeper, TCSANOW, &t);
    }
}

PtyPair::~PtyPair()
{
    closeMaster();
    if (m_slaveKeeper >= 0)
        ::close(m_slaveKeeper);
}

void PtyPair::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        done += n;
    }
}

QByteArray PtyPair::read(int waitMs)
{
    QByteArray out;
    pollfd p{m_master, POLLIN, 0};
    int wait = waitMs;
    while (::poll(&p, 1, wait) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
        wait = 20;
    }
    return out;
}

QByteArray PtyPair::readExactly(qsizetype n, int timeoutMs)
{
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (out.size() < n && clock.elapsed() < timeoutMs) {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, int(timeoutMs - clock.elapsed())) <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[4096];
        const ssize_t got = ::read(m_master, buf, size_t(qMin<qsizetype>(sizeof buf, n - out.size())));
        if (got <= 0)
            break;
        out.append(buf, got);
    }
    return out;
}

void PtyPair::closeMaster()
{
    // The name goes first: from here on its number may be another process's.
    if (!m_link.isEmpty())
        ::unlink(QFile::encodeName(m_link).constData());
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

} // namespace ledterm::test
