#pragma once

#include <QString>

namespace ledterm {

// Where a run without a window stands, as its progress line tells it.
struct Progress {
    bool preparing = false; // "Připravit displej" goes first
    int round = 1;          // counted from 1
    int rounds = 1;         // 0: until stopped
    int frame = 0;          // counted from 1; 0 for a pattern, which has no frames to count
    int frames = 0;
    qsizetype writes = 0;      // register writes gone in this round (of the preparation while preparing)
    qsizetype totalWrites = 0; // what this round (the preparation) takes
};

// "snímek 3/40 · zápis 12/96", led by "kolo 2/3 · " when there is more than one round
// ("kolo 5 · " without end), or "příprava displeje · zápis 2/5".
QString progressText(const Progress &progress);

// "odesláno 96 B za 12,3 s", the result line's figures.
QString sentText(qsizetype bytes, double seconds);

class ErrorOutput;

// One line on standard error, rewritten in place on a terminal (carriage return, then the
// rest of the old line erased); where the stream is a file or a pipe only the final line
// is written, so that a log keeps no stream of frames. A line the reader is not ready for
// is left out: the next one says more.
class ProgressLine {
public:
    // shown false: nothing at all (--quiet). inPlace: the stream is a terminal.
    ProgressLine(ErrorOutput &out, bool shown, bool inPlace);

    void update(const QString &text);
    // Ends the line under way, so that a message after it stands on a line of its own.
    void breakLine();
    // The final line, on a line of its own.
    void finish(const QString &text);

private:
    ErrorOutput &m_out;
    bool m_shown;
    bool m_inPlace;
    bool m_open = false; // a line is shown and not yet ended
    QString m_last;
};

} // namespace ledterm
