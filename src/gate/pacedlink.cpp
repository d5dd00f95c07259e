/*
 * Passes every call straight to the wrapped link except a sent byte, which goes through the
 * writer, so single bytes and planned writes share one last-byte time. SENDBYTE measures its
 * spacing from that time, and the writer's reports come back out as byteSent.
 */
#include "gate/pacedlink.h"

#include "device/pacing.h"
#include "gate/pause.h"
#include "serial/linklog.h"

namespace ledterm {

PacedLink::PacedLink(ComLink &link, QObject *parent)
    : ComLink(parent)
    , m_link(link)
    , m_writer(link)
{
    m_writer.setByteListener([this](quint8 value, std::chrono::steady_clock::time_point at) {
        // The time is stored before the signal, so a directly connected slot reads this byte's own
        // time from sentAt().
        qCDebug(lcLink) << "sent" << value;
        m_sentAt = at;
        emit byteSent(value);
    });
    connect(&m_link, &ComLink::linkLost, this, &ComLink::linkLost);
    connect(&m_link, &ComLink::bytesWaiting, this, &ComLink::bytesWaiting);
}

OpenOutcome PacedLink::OPENCOM(const QByteArray &settings)
{
    return m_link.OPENCOM(settings);
}

void PacedLink::CLOSECOM()
{
    m_link.CLOSECOM();
}

void PacedLink::SENDBYTE(qint16 value)
{
    if (m_spaceNext) {
        // One request spaces one byte; the rest of the handler's bytes keep the handler's own
        // pauses.
        m_spaceNext = false;
        // The same pause as a handler's own: the window repaints, input waits its turn.
        if (const auto last = lastByteAt()) {
            const double since = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *last)
                                     .count();
            // Only the remainder is waited: 3 ms after the last byte, sequencePauseMs less 3.
            pauseHandler(sequencePauseMs - since);
        }
    }
    // The cast keeps the low eight bits, so -1 goes out as 255 and 256 as 0.
    m_writer.sendNow(quint8(value));
}

qint16 PacedLink::READBYTE()
{
    return m_link.READBYTE();
}

qsizetype PacedLink::readAvailable(char *out, qsizetype max)
{
    return m_link.readAvailable(out, max);
}

void PacedLink::takeArrivals(qsizetype count, ReceivedRuns &runs)
{
    m_link.takeArrivals(count, runs);
}

void PacedLink::DTR(qint16 state)
{
    m_link.DTR(state);
}

void PacedLink::RTS(qint16 state)
{
    m_link.RTS(state);
}

void PacedLink::DELAY(double milliseconds)
{
    m_link.DELAY(milliseconds);
}

} // namespace ledterm
