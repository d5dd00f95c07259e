#pragma once

#include "serial/comlink.h"

#include <QByteArray>
#include <QStringList>

#include <deque>
#include <functional>

namespace ledterm::test {

// A serial library that records every call, as "SENDBYTE 12", "DELAY 400", ...; hands out
// the bytes it is given; and can be told how an open ends and what a pause does. Given a
// real link, it passes every call on to it and reports what that link reports instead.
class RecordingComLink : public ComLink {
public:
    RecordingComLink() = default;
    explicit RecordingComLink(ComLink &real)
        : m_real(&real)
    {
        connect(&real, &ComLink::linkLost, this, &ComLink::linkLost);
        connect(&real, &ComLink::bytesWaiting, this, &ComLink::bytesWaiting);
    }

    OpenOutcome OPENCOM(const QByteArray &settings) override
    {
        record(QStringLiteral("OPENCOM ") + QString::fromLocal8Bit(settings));
        return m_real ? m_real->OPENCOM(settings) : openOutcome;
    }
    void CLOSECOM() override
    {
        record(QStringLiteral("CLOSECOM"));
        if (m_real)
            m_real->CLOSECOM();
    }
    void SENDBYTE(qint16 value) override
    {
        record(QStringLiteral("SENDBYTE %1").arg(value));
        sent.push_back(value);
        if (m_real)
            m_real->SENDBYTE(value);
    }
    qint16 READBYTE() override
    {
        ++reads;
        if (m_real)
            return m_real->READBYTE();
        if (incoming.empty())
            return -1;
        const qint16 code = incoming.front();
        incoming.pop_front();
        return code;
    }
    void takeArrivals(qsizetype count, ReceivedRuns &runs) override
    {
        if (m_real)
            m_real->takeArrivals(count, runs);
        else
            ComLink::takeArrivals(count, runs);
    }
    qsizetype readAvailable(char *out, qsizetype max) override
    {
        if (!m_real)
            return ComLink::readAvailable(out, max); // through READBYTE, which counts each
        ++reads;
        return m_real->readAvailable(out, max);
    }
    void DTR(qint16 state) override
    {
        record(QStringLiteral("DTR %1").arg(state));
        if (m_real)
            m_real->DTR(state);
    }
    void RTS(qint16 state) override
    {
        record(QStringLiteral("RTS %1").arg(state));
        if (m_real)
            m_real->RTS(state);
    }
    void DELAY(double milliseconds) override
    {
        record(QStringLiteral("DELAY %1").arg(milliseconds));
        if (onDelay)
            onDelay(milliseconds);
        if (m_real)
            m_real->DELAY(milliseconds);
        else if (pause)
            pause(milliseconds);
    }

    void receive(const QByteArray &bytes)
    {
        for (char b : bytes)
            incoming.push_back(qint16(quint8(b)));
        emit bytesWaiting();
    }

    OpenOutcome openOutcome;
    std::function<void(double)> onDelay;
    // What a pause does once onDelay has heard of it (the gate's pauseHandler, say); nothing
    // by default, so that no test waits.
    std::function<void(double)> pause;
    QStringList calls; // READBYTE and readAvailable are counted in reads, not listed
    std::vector<qint16> sent;
    std::deque<qint16> incoming;
    int reads = 0;

private:
    ComLink *m_real = nullptr;
    void record(const QString &call) { calls << call; }
};

} // namespace ledterm::test
