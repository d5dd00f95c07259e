#include "replyqueue.h"

#include <cstring>

namespace ledemu {

ReplyQueue::ReplyQueue(std::size_t boundBytes)
    : m_bound(boundBytes)
{
}

void ReplyQueue::push(std::string_view reply)
{
    if (reply.empty())
        return;
    // Written-out bytes are cut away only now and then, so a flood of short replies does
    // not move the whole queue for each one.
    if (m_head > m_bound && m_head > m_bytes.size() / 2) {
        m_bytes.erase(0, m_head);
        m_head = 0;
    }
    m_bytes.append(reply);
    m_lengths.push_back(reply.size());
    while (size() > m_bound) {
        const std::size_t oldestWhole = m_frontBegun ? 1 : 0;
        if (oldestWhole + 1 >= m_lengths.size())
            break; // only the one on its way out and the newest are left
        dropAt(oldestWhole);
    }
}

void ReplyQueue::dropAt(std::size_t index)
{
    const std::size_t length = m_lengths[index];
    if (index == 1) {
        // The rest of the reply on its way out moves up over the dropped one; it is short,
        // unlike everything behind.
        const std::size_t front = m_lengths[0];
        std::memmove(m_bytes.data() + m_head + length, m_bytes.data() + m_head, front);
    }
    m_head += length;
    m_lengths.erase(m_lengths.begin() + std::ptrdiff_t(index));
    ++m_dropped.replies;
    m_dropped.bytes += length;
    ++m_droppedInAll;
}

std::string_view ReplyQueue::waiting() const
{
    return std::string_view(m_bytes).substr(m_head);
}

void ReplyQueue::sent(std::size_t n)
{
    m_head += n;
    while (n > 0 && !m_lengths.empty()) {
        if (n < m_lengths.front()) {
            m_lengths.front() -= n;
            m_frontBegun = true;
            return;
        }
        n -= m_lengths.front();
        m_lengths.pop_front();
        m_frontBegun = false;
    }
    if (m_lengths.empty()) {
        m_bytes.clear();
        m_head = 0;
    }
}

ReplyQueue::Dropped ReplyQueue::takeDropped()
{
    const Dropped dropped = m_dropped;
    m_dropped = {};
    return dropped;
}

} // namespace ledemu
