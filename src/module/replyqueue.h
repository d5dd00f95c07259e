#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace ledemu {

// The replies waiting for the line, kept whole. When nobody reads them (the terminal has
// the port closed, or a flood comes faster than the line carries the answers), more than the
// bound would wait: then the oldest whole replies go, never the one already on its way out
// nor the newest, so the reader never gets part of a line or part of an echoed run.
class ReplyQueue {
public:
    explicit ReplyQueue(std::size_t boundBytes);

    void push(std::string_view reply);
    // The bytes to write next, oldest first, across reply boundaries.
    std::string_view waiting() const;
    // n bytes of waiting() were written.
    void sent(std::size_t n);
    std::size_t size() const { return m_bytes.size() - m_head; }
    bool empty() const { return size() == 0; }

    struct Dropped {
        long replies = 0;
        std::size_t bytes = 0;
    };
    // What was dropped since the last call, which starts the count again.
    Dropped takeDropped();
    long droppedInAll() const { return m_droppedInAll; }

private:
    void dropAt(std::size_t index);

    std::size_t m_bound;
    std::string m_bytes; // the replies from m_head on, back to back
    std::size_t m_head = 0;
    std::deque<std::size_t> m_lengths; // what is left of each reply, oldest first
    bool m_frontBegun = false;         // part of the oldest reply has been written
    Dropped m_dropped;
    long m_droppedInAll = 0;
};

} // namespace ledemu
