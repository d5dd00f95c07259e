#pragma once

#include <cstddef>

namespace ledemu {

// When the bytes of the replies may leave: each takes ten bit times on the wire (start,
// eight data, stop), so byte k of a run never leaves before the run's start plus k byte
// times, however the bytes were queued and however late the timer that sends them is.
class LinePacer {
public:
    // Ten bits a byte (start, eight data, stop) unless the line's frame is told otherwise.
    explicit LinePacer(int baud, double bitsPerByte = 10.0);

    // Bytes were queued on an idle line: the first may leave at once, unless the byte
    // before it left less than a byte time ago.
    void wake(double nowMs);
    // How many of the waiting bytes may leave at nowMs.
    std::size_t due(double nowMs, std::size_t waiting) const;
    // n bytes were written at nowMs.
    void sent(std::size_t n, double nowMs);

    double byteMs() const { return m_byteMs; }
    // When the next byte may start: the line's schedule, for a caller that keeps exact time
    // rather than a timer's.
    double freeAtMs() const { return m_freeAtMs; }

    // How far behind its schedule a late timer may catch up: a short burst at most, and
    // none at all after a reader that stalled for longer.
    static constexpr double slackMs = 8.0;

private:
    // The earliest slot still open, no further back than the slack allows.
    double firstSlot(double nowMs) const;

    double m_byteMs;
    double m_freeAtMs; // when the line can start the next byte
};

} // namespace ledemu
