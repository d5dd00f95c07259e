#pragma once

#include "serial/comlink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>

class QTextDocument;

namespace ledterm {

// Appends what the microcontroller sends to the receive box's text: a carriage return
// starts a new line, a line feed is dropped, every other byte is its code page 1250
// character. The text is a document of its own, so the bounds hold without a widget.
class ReceiveLog {
public:
    ReceiveLog(ComLink &link, QTextDocument *text);

    struct Drained {
        bool any = false;       // bytes came
        bool lineEnded = false; // one of them ended a line
    };
    // Takes the received bytes from the link until none is waiting, or until the time
    // budget of one tick or a drain's share of bytes is spent; the rest stays in the link,
    // in order, for later ticks.
    Drained drain();
    void clear();
    // Gives back the drain's buffers (a flood has touched all 1.5 MB of them); the next
    // drain makes them again.
    void releaseBuffers();

    // Given every byte the drain takes, in order and as it was received, also the bytes
    // the box drops or never shows, a run at a time with when the run came.
    using ReceivedListener = std::function<void(QByteArrayView, ArrivalTime)>;
    void setReceivedListener(ReceivedListener listener) { m_listener = std::move(listener); }

    qint16 receivedCode() const { return m_receivedCode; }

    // What the box keeps: the newest text, its oldest whole lines going first once it
    // passes either bound, down to seven eighths of it; and of a single line only its
    // newest characters (also down to seven eighths once it grows past them), so that
    // appending to a line costs the same however long it is.
    static constexpr qsizetype maxChars = 1 << 18;
    static constexpr qsizetype maxLines = 1 << 13;
    static constexpr qsizetype maxLineChars = 1 << 12;
    // As much as the serial port holds for us, so a tick can empty it; taking more would
    // only read to drop it.
    static constexpr qsizetype maxBytesPerDrain = 1 << 20;
    // Long enough for a burst; short enough that a drain with the repaint after it stays
    // under 20 ms, so the window keeps answering at 100 ms ticks.
    static constexpr qint64 budgetMs = 12;

private:
    qsizetype keptFrom(const char *bytes, qsizetype size, bool &alone) const;
    qsizetype decode(const char *bytes, qsizetype size);
    void trim(int joinedBlock);

    ComLink &m_link;
    QTextDocument *m_doc;
    ReceivedListener m_listener;
    ReceivedRuns m_runs; // reused, so a drain allocates nothing
    qint16 m_receivedCode = -1;
    // One drain's bytes, and the characters of the part of them that the box keeps,
    // written in place. Made once, so an idle tick allocates nothing; pages that no flood
    // has touched take no memory.
    QByteArray m_raw;
    QString m_batch;
};

} // namespace ledterm
