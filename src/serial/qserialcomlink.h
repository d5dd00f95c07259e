#pragma once

#include "comlink.h"

#include <QObject>
#include <QSerialPort>
#include <QSocketNotifier>

#include <atomic>
#include <mutex>

#include <deque>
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
    bool sendsFromAnyThread() const override;
    qint16 READBYTE() override;
    qsizetype readAvailable(char *out, qsizetype max) override;
    void takeArrivals(qsizetype count, ReceivedRuns &runs) override;
    void DTR(qint16 state) override;
    void RTS(qint16 state) override;
    void DELAY(double milliseconds) override;

private:
    void onError(QSerialPort::SerialPortError error);
    void noteArrival();
    void forgetArrivalsTaken();
    void closePort();

    Pause m_pause;
    QSerialPort m_port;
    // Bytes taken from the port in one read and handed out one by one by READBYTE.
    QByteArray m_received;
    qsizetype m_receivedPos = 0;
    // When bytes came, noted as the port reports them: each mark holds from which byte
    // (counted over all bytes received since the open) on they came at its time, until
    // the next mark. Only marks of bytes not yet handed out, and the last read's, are kept.
    struct ArrivalMark {
        qint64 from;
        ArrivalTime at;
    };
    std::deque<ArrivalMark> m_arrivals;
    qint64 m_handedOut = 0; // bytes READBYTE and readAvailable have handed out
    qint64 m_noted = 0;     // bytes the marks cover
    // A close is queued for a vanished device; every close clears it, so the queued one
    // never closes a port opened after it.
    std::atomic<bool> m_closeQueued = false;
    // The open port's descriptor for sends from the writer's thread, which never touch the
    // QSerialPort; the mutex keeps a close from pulling it away under a send.
    std::mutex m_sendMutex;
    int m_sendFd = -1;
    // Bytes the kernel had no room for (a far end that stopped reading), sent first, in order,
    // as room comes; so a send never waits for the line.
    QByteArray m_unsent;
    QSocketNotifier *m_room = nullptr; // on the port's thread, while bytes wait
    bool m_roomAsked = false;
    // Sends what waits, as far as the kernel takes it; under m_sendMutex.
    void sendWaiting();
    void armRoom();
};

} // namespace ledterm
