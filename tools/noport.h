#pragma once

#include "serial/comlink.h"

// A link with no port behind it, for the README's pictures of windows that need none.
class NoPort : public ledterm::ComLink {
public:
    ledterm::OpenOutcome OPENCOM(const QByteArray &) override { return {ledterm::OpenFailure::NotFound}; }
    void CLOSECOM() override { }
    void SENDBYTE(qint16) override { }
    qint16 READBYTE() override { return -1; }
    void DTR(qint16) override { }
    void RTS(qint16) override { }
    void DELAY(double) override { }
};
