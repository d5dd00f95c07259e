#pragma once

#include "serial/comlink.h"
#include "serial/pause.h"

#include <QByteArray>
#include <QStringList>

#include <deque>
#include <functional>

namespace ledterm::test {

// A serial library that records every call, as "SENDBYTE 12", "DELAY 400", ...; hands out
// the bytes it is given; and can be told how an open ends and what a pause does.
class RecordingComLink : public ComLink {
public:
    OpenOutcome OPENCOM(const QByteArray &settings) override
    {
        record(QStringLiteral("OPENCOM ") + QString::fromLocal8Bit(settings));
        return openOutcome;
    }
    void CLOSECOM() override { record(QStringLiteral("CLOSECOM")); }
    void SENDBYTE(qint16 value) override
    {
        record(QStringLiteral("SENDBYTE %1").arg(value));
        sent.push_back(value);
    }
    qint16 READBYTE() override
    {
        ++reads;
        if (incoming.empty())
            return -1;
        const qint16 code = incoming.front();
        incoming.pop_front();
        return code;
    }
    void DTR(qint16 state) override { record(QStringLiteral("DTR %1").arg(state)); }
    void RTS(qint16 state) override { record(QStringLiteral("RTS %1").arg(state)); }
    void DELAY(double milliseconds) override
    {
        record(QStringLiteral("DELAY %1").arg(milliseconds));
        if (onDelay)
            onDelay(milliseconds);
        if (realPauses)
            pauseHandler(milliseconds);
    }

    void receive(const QByteArray &bytes)
    {
        for (char b : bytes)
            incoming.push_back(qint16(quint8(b)));
    }

    OpenOutcome openOutcome;
    bool realPauses = false;
    std::function<void(double)> onDelay;
    QStringList calls; // READBYTE is counted in reads, not listed
    std::vector<qint16> sent;
    std::deque<qint16> incoming;
    int reads = 0;

private:
    void record(const QString &call) { calls << call; }
};

} // namespace ledterm::test
