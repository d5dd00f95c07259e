#pragma once

#include <memory>
#include <string>

namespace ledemu {

// The emulator's end of the serial line: a pseudo-terminal it makes (the terminal opens the
// other side), or a real serial port. Raw, at the given rate, 8 data bits, no parity, one
// stop bit; non-blocking.
class SerialEnd {
public:
    static std::unique_ptr<SerialEnd> makePseudoTerminal(int baud, std::string &error);
    static std::unique_ptr<SerialEnd> openDevice(const std::string &path, int baud, std::string &error);
    ~SerialEnd();
    SerialEnd(const SerialEnd &) = delete;
    SerialEnd &operator=(const SerialEnd &) = delete;

    int fd() const { return m_fd; }
    // The device the terminal is to open: the pseudo-terminal's other side, or nothing
    // for a real port (the terminal opens the port wired to it).
    const std::string &peerName() const { return m_peerName; }

private:
    SerialEnd() = default;
    int m_fd = -1;
    int m_peerKeeper = -1; // keeps the pseudo-terminal alive while the terminal has it closed
    std::string m_peerName;
};

// The termios speed constant for a rate, or 0 when the system has none for it.
unsigned speedOf(int baud);

} // namespace ledemu
