#pragma once

#include "gate/wirewriter.h"
#include "serial/comlink.h"

#include <chrono>
#include <optional>

namespace ledterm {

// The link as the window's handlers use it: every call goes on to the real link, and a
// handler that had to wait behind another sends its first byte no sooner than one
// sequence pause after the byte before it, so the microcontroller has passed that byte on.
// The program's own planned writes go through its writer, which keeps the time of the last
// byte for both.
class PacedLink : public ComLink {
    Q_OBJECT
public:
    explicit PacedLink(ComLink &link, QObject *parent = nullptr);

    // Whether the next byte keeps its distance from the last one sent.
    void spaceNextByte(bool space) { m_spaceNext = space; }
    // When the last byte was handed on, on the steady clock; nothing before the first.
    std::optional<std::chrono::steady_clock::time_point> lastByteAt() const { return m_writer.lastByteAt(); }
    // Sends planned writes at their times, off the window's thread where the link allows.
    WireWriter &writer() { return m_writer; }
    // While byteSent is told: when that byte went, which on the writer's thread may be a
    // while before it is told.
    std::chrono::steady_clock::time_point sentAt() const { return m_sentAt; }

    OpenOutcome OPENCOM(const QByteArray &settings) override;
    void CLOSECOM() override;
    void SENDBYTE(qint16 value) override;
    qint16 READBYTE() override;
    qsizetype readAvailable(char *out, qsizetype max) override;
    void takeArrivals(qsizetype count, ReceivedRuns &runs) override;
    void DTR(qint16 state) override;
    void RTS(qint16 state) override;
    void DELAY(double milliseconds) override;

signals:
    void byteSent(quint8 value);

private:
    ComLink &m_link;
    WireWriter m_writer;
    std::chrono::steady_clock::time_point m_sentAt;
    bool m_spaceNext = false;
};

} // namespace ledterm
