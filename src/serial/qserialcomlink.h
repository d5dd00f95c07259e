#pragma once

#include "comlink.h"

#include <QObject>
#include <QSerialPort>

#include <functional>

namespace ledterm {

// The serial library on a real port through QSerialPort. It knows no event loop: what a
// pause does meanwhile (paint, hold input back) is the caller's, given as `pause`.
class QSerialComLink : public ComLink {
    Q_OBJECT
public:
    using Pause = std::function<void(double milliseconds)>;
    explicit QSerialComLink(Pause pause, QObject *parent = nullptr);
    ~QSerialComLink() override;

    OpenOutcome OPENCOM(const QByteArray &settings) override;
    void CLOSECOM() override;
    void SENDBYTE(qint16 value) override;
    qint16 READBYTE() override;
    qsizetype readAvailable(char *out, qsizetype max) override;
    void DTR(qint16 state) override;
    void RTS(qint16 state) override;
    void DELAY(double milliseconds) override;

private:
    void onError(QSerialPort::SerialPortError error);
    void closePort();

    Pause m_pause;
    QSerialPort m_port;
    // Bytes taken from the port in one read and handed out one by one by READBYTE.
    QByteArray m_received;
    qsizetype m_receivedPos = 0;
    // A close is queued for a vanished device; every close clears it, so the queued one
    // never closes a port opened after it.
    bool m_closeQueued = false;
};

} // namespace ledterm
