/*
 * Forwards each call to the wrapped link and passes its signals on as its own, so handlers can use
 * it like any ComLink. SENDBYTE adds to this: it may wait first, then stamps the time and tells
 * the byte.
 */
#include "windowlink.h"

#include "pause.h"

#include <limits>

namespace ledterm {

WindowLink::WindowLink(ComLink &link, QObject *parent)
    : ComLink(parent)
    , m_link(link)
{
    connect(&m_link, &ComLink::linkLost, this, &ComLink::linkLost);
    connect(&m_link, &ComLink::bytesWaiting, this, &ComLink::bytesWaiting);
}

qint64 WindowLink::msSinceLastByte() const
{
    // Before the first byte the largest value stands for "long ago".
    return m_sinceLastByte.isValid() ? m_sinceLastByte.elapsed() : std::numeric_limits<qint64>::max();
}

OpenOutcome WindowLink::OPENCOM(const QByteArray &settings)
{
    return m_link.OPENCOM(settings);
}

void WindowLink::CLOSECOM()
{
    m_link.CLOSECOM();
}

void WindowLink::SENDBYTE(qint16 value)
{
    // The flag is spent on one byte, which waits only the rest of the spacing: after 3 ms,
    // spacingMs - 3.
    if (m_spaceNext) {
        m_spaceNext = false;
        // The same pause as a handler's own: the window repaints, input waits its turn.
        if (m_sinceLastByte.isValid())
            pauseHandler(spacingMs - double(m_sinceLastByte.nsecsElapsed()) / 1e6);
    }
    m_link.SENDBYTE(value);
    m_sinceLastByte.start();
    emit byteSent(quint8(value));
}

qint16 WindowLink::READBYTE()
{
    return m_link.READBYTE();
}

qsizetype WindowLink::readAvailable(char *out, qsizetype max)
{
    return m_link.readAvailable(out, max);
}

void WindowLink::DTR(qint16 state)
{
    m_link.DTR(state);
}

void WindowLink::RTS(qint16 state)
{
    m_link.RTS(state);
}

void WindowLink::DELAY(double milliseconds)
{
    m_link.DELAY(milliseconds);
}

} // namespace ledterm
