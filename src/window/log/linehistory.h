#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ledterm {

// The lines sent before, for Up and Down in a send line, as shells walk their history:
// Up goes to older lines, Down back to newer ones and at last to what was being typed.
class LineHistory {
public:
    static constexpr qsizetype maxLines = 200;

    // A line just sent; the walk starts again from the newest.
    void add(const QString &line);
    // The line before the one shown; current is what the box holds, kept for the way back.
    std::optional<QString> older(const QString &current);
    std::optional<QString> newer();

private:
    QStringList m_lines;
    qsizetype m_at = 0; // m_lines.size(): not walking
    QString m_draft;
};

} // namespace ledterm
