/*
 * Opens the emulator's side of a serial line, either as the master of a new pseudo-terminal or as
 * an existing port. Both factories put the line in raw mode through makeRaw() and leave m_fd
 * non-blocking. On failure they set error and return nullptr, and the destructor closes whatever
 * was already open.
 */
#include "serialend.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace ledemu {
namespace {

bool makeRaw(int fd, int baud, std::string &error)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        error = std::string("tcgetattr: ") + std::strerror(errno);
        return false;
    }
    ::cfmakeraw(&t);
    // CLOCAL ignores the modem control lines, so no carrier is needed; CREAD turns the receiver
    // on.
    t.c_cflag |= CLOCAL | CREAD;
    // cfmakeraw() sets the character size and clears parity, but leaves stop bits and hardware
    // flow control as they were.
    t.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    const speed_t speed = speedOf(baud);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        error = std::string("tcsetattr: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

unsigned speedOf(int baud)
{
    // termios constants need not equal the rate in numbers, hence a table.
    switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return 0;
    }
}

std::unique_ptr<SerialEnd> SerialEnd::makePseudoTerminal(int baud, std::string &error)
{
    std::unique_ptr<SerialEnd> end(new SerialEnd);
    end->m_fd = ::posix_openpt(O_RDWR | O_NOCTTY);
    // Evaluation stops at the first call that fails, so errno belongs to that one.
    if (end->m_fd < 0 || ::grantpt(end->m_fd) != 0 || ::unlockpt(end->m_fd) != 0) {
        error = std::string("pseudoterminál nevznikl: ") + std::strerror(errno);
        return nullptr;
    }
    const char *name = ::ptsname(end->m_fd);
    if (!name) {
        error = std::string("ptsname: ") + std::strerror(errno);
        return nullptr;
    }
    // Copied because ptsname() returns a static buffer that a later call may overwrite.
    end->m_peerName = name;
    // The other side, held open and raw from the start: no echo and no line editing of
    // what is written before the terminal opens it, and no hang-up when it closes it.
    end->m_peerKeeper = ::open(name, O_RDWR | O_NOCTTY);
    if (end->m_peerKeeper < 0) {
        error = std::string("nelze otevřít ") + name + ": " + std::strerror(errno);
        return nullptr;
    }
    if (!makeRaw(end->m_peerKeeper, baud, error))
        return nullptr;
    ::fcntl(end->m_fd, F_SETFL, ::fcntl(end->m_fd, F_GETFL) | O_NONBLOCK);
    return end;
}

std::unique_ptr<SerialEnd> SerialEnd::openDevice(const std::string &path, int baud, std::string &error)
{
    std::unique_ptr<SerialEnd> end(new SerialEnd);
    // O_NONBLOCK also keeps open() itself from waiting for a carrier, as CLOCAL is not set yet.
    end->m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (end->m_fd < 0) {
        error = "nelze otevřít " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // Raw mode comes first, then the flush discards bytes queued under the old settings.
    if (!makeRaw(end->m_fd, baud, error))
        return nullptr;
    ::tcflush(end->m_fd, TCIOFLUSH);
    return end;
}

SerialEnd::~SerialEnd()
{
    // A half-built end gets here too; -1 marks a descriptor that was never opened.
    if (m_peerKeeper >= 0)
        ::close(m_peerKeeper);
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace ledemu
