/*
 * Words the progress and result lines in Czech and writes them through ErrorOutput, rewriting one
 * line in place. A rewrite leaves that line open and remembers its text; ending it, by a break or
 * by the final text, clears both, so the next update is written even if its words are the same.
 */
#include "cli/progressline.h"

#include "cli/erroroutput.h"
#include "words/czechnumber.h"

#include <QStringList>

namespace ledterm {

QString progressText(const Progress &progress)
{
    const QString writes = QStringLiteral("zápis %1/%2").arg(progress.writes).arg(progress.totalWrites);
    if (progress.preparing)
        return QStringLiteral("příprava displeje · ") + writes;
    QStringList parts;
    // With exactly one round neither branch adds a part, so the text starts at the frame or the
    // writes.
    if (progress.rounds == 0)
        parts << QStringLiteral("kolo %1").arg(progress.round);
    else if (progress.rounds > 1)
        parts << QStringLiteral("kolo %1/%2").arg(progress.round).arg(progress.rounds);
    if (progress.frames > 0)
        parts << QStringLiteral("snímek %1/%2").arg(progress.frame).arg(progress.frames);
    parts << writes;
    return parts.join(QStringLiteral(" · "));
}

QString sentText(qsizetype bytes, double seconds)
{
    return QStringLiteral("odesláno %1 B za %2 s").arg(czechNumber(double(bytes), 0), czechNumber(seconds, 1));
}

ProgressLine::ProgressLine(ErrorOutput &out, bool shown, bool inPlace)
    : m_out(out)
    , m_shown(shown)
    , m_inPlace(inPlace)
{
}

void ProgressLine::update(const QString &text)
{
    // Text skipped while the output is behind is not stored in m_last, so the same text can still
    // go out on a later call.
    if (!m_shown || !m_inPlace || text == m_last || m_out.behind())
        return;
    m_last = text;
    // \x1b[K erases what a longer line before left behind.
    m_out.write((u'\r' + text + QStringLiteral("\x1b[K")).toUtf8());
    m_open = true;
}

void ProgressLine::breakLine()
{
    // No check of m_shown is needed, since only update() opens a line, and only after its own
    // check.
    if (!m_open)
        return;
    m_out.write("\n");
    m_open = false;
    m_last.clear();
}

void ProgressLine::finish(const QString &text)
{
    if (!m_shown)
        return;
    if (m_open && m_inPlace)
        m_out.write((u'\r' + text + QStringLiteral("\x1b[K\n")).toUtf8());
    else
        m_out.write((text + u'\n').toUtf8());
    m_open = false;
    m_last.clear();
}

} // namespace ledterm
