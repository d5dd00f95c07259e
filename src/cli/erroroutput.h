#pragma once

#include <QByteArray>

#include <chrono>

namespace ledterm {

// Standard error as a run without a window writes it: never waiting on a reader. A pipe
// nobody reads, a stuck logger or a terminal stopped with Ctrl+S must not hold the wire
// between an address and its data, so what does not fit now waits in a bounded buffer
// and goes with the next write; what does not fit there is dropped and counted.
class ErrorOutput {
public:
    explicit ErrorOutput(int fd = 2);
    ~ErrorOutput();
    ErrorOutput(const ErrorOutput &) = delete;
    ErrorOutput &operator=(const ErrorOutput &) = delete;

    bool isTerminal() const { return m_terminal; }
    // Whether text is still waiting to go (a progress line is then better left out).
    bool behind() const { return !m_pending.isEmpty(); }
    // Queues text whole, or drops it whole when the buffer is full, and writes what it can
    // without waiting.
    void write(const QByteArray &text);
    // Waits for the reader up to most: the run's last line.
    void flush(std::chrono::milliseconds most);
    // Lines dropped so far (each write counts as one).
    int dropped() const { return m_dropped; }

private:
    void writeSome();

    int m_fd;
    int m_ownFd = -1; // a description of its own, where standard error is a pipe or a terminal
    bool m_socket = false;
    bool m_terminal = false;
    QByteArray m_pending;
    int m_dropped = 0;
};

// A bound on what waits: a few hundred lines, far beyond what a run says when its reader
// keeps up.
inline constexpr qsizetype errorOutputBuffer = 64 * 1024;

} // namespace ledterm
