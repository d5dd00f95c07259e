#pragma once

#include "serial/comlink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>

class QPlainTextEdit;

namespace ledterm {

// Appends what the microcontroller sends to the receive box: a carriage return starts a
// new line, a line feed is dropped, every other byte is its code page 1250 character.
class ReceiveLog {
public:
    ReceiveLog(ComLink &link, QPlainTextEdit *box);

    // Takes the received bytes from the link until none is waiting, or until the time
    // budget of one tick is spent; the rest stays in the link, in order, for later ticks.
    void drain();
    void clear();

    // Hears every byte the drain takes from the link, in order, a batch at a time,
    // whatever the box then shows of it.
    void setReceivedListener(std::function<void(QByteArrayView)> listener) { m_listener = std::move(listener); }

    qint16 receivedCode() const { return m_receivedCode; }

    // The newest text kept; older whole lines go first once it grows past this.
    static constexpr qsizetype maxChars = 1 << 20;
    // Long enough for a burst; short enough that a drain with the repaint after it stays
    // under 20 ms, so the window keeps answering at 100 ms ticks.
    static constexpr qint64 budgetMs = 12;

private:
    void append(const QString &text);
    void trim();

    ComLink &m_link;
    QPlainTextEdit *m_box;
    qint16 m_receivedCode = -1;
    // One batch's characters, written in place: appending them one by one would cost more
    // than everything else the drain does. Made once, so an idle tick allocates nothing.
    QString m_batch;
    QByteArray m_rawBatch; // the same batch's bytes as they came, for the listener
    std::function<void(QByteArrayView)> m_listener;
};

} // namespace ledterm
