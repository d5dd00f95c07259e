/*
 * Walks sent lines with an index that rests one past the newest, where the draft stands.
 */
#include "window/log/linehistory.h"

namespace ledterm {

void LineHistory::add(const QString &line)
{
    if (m_lines.isEmpty() || m_lines.back() != line)
        m_lines.append(line);
    if (m_lines.size() > maxLines)
        m_lines.removeFirst();
    m_at = m_lines.size();
    m_draft.clear();
}

std::optional<QString> LineHistory::older(const QString &current)
{
    if (m_at == 0)
        return std::nullopt;
    // Saved only on leaving the draft; further steps up pass a history line, which must not
    // replace it.
    if (m_at == m_lines.size())
        m_draft = current;
    return m_lines[--m_at];
}

std::optional<QString> LineHistory::newer()
{
    if (m_at >= m_lines.size())
        return std::nullopt;
    ++m_at;
    return m_at == m_lines.size() ? m_draft : m_lines[m_at];
}

} // namespace ledterm
