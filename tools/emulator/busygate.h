#pragma once

#include <cstdint>
#include <optional>

namespace ledemu {

// Whether the microcontroller takes a received byte: one that comes sooner than the minimum
// gap after the last byte it took is lost, since it is still busy writing that one, and it
// never reaches the pairing.
//
// Only the time of the read that brought a byte is known. A pseudo-terminal delivers what
// the sender wrote at once, so bytes of one read share a time; on the wire they would be at
// least one byte time apart (10 bits: 4.17 ms at 2400 baud), so each byte counts as coming
// no sooner than that after the one before it. A gap below one byte time never loses a byte.
class BusyGate {
public:
    // minGapMs 0 takes every byte.
    BusyGate(double minGapMs, double byteMs);

    // A byte that a read brought at atMs: nothing when it is taken, or the gap since the
    // last byte taken when it is lost.
    std::optional<double> admit(double atMs);

    bool active() const { return m_minGapMs > 0; }
    double minGapMs() const { return m_minGapMs; }
    long lost() const { return m_lost; }

private:
    double m_minGapMs;
    double m_byteMs;
    std::optional<double> m_lastAtMs; // the previous byte, taken or lost
    double m_sinceTakenMs = 0;        // from the last byte taken to the previous byte
    long m_lost = 0;
};

} // namespace ledemu
