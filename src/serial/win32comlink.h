#pragma once

#include "comlink.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <mutex>

#include <deque>
#include <functional>

namespace ledterm {

// The serial library on a Windows COM port through the Win32 calls alone: CreateFile on
// \\.\COMn, SetCommState, WriteFile, EscapeCommFunction for DTR and RTS, and a ReadFile
// whose timeouts make it return at once with what is waiting. A timer takes what came
// while the port is open, so no read ever waits and no completion routine is needed.
// Only built for Windows; Linux keeps QSerialComLink.
class Win32ComLink : public ComLink {
    Q_OBJECT
public:
    using Pause = std::function<void(double milliseconds)>;
    explicit Win32ComLink(Pause pause, QObject *parent = nullptr);
    ~Win32ComLink() override;

    OpenOutcome OPENCOM(const QByteArray &settings) override;
    void CLOSECOM() override;
    void SENDBYTE(qint16 value) override;
    bool sendsFromAnyThread() const override { return true; }
    qint16 READBYTE() override;
    qsizetype readAvailable(char *out, qsizetype max) override;
    void takeArrivals(qsizetype count, ReceivedRuns &runs) override;
    void DTR(qint16 state) override;
    void RTS(qint16 state) override;
    void DELAY(double milliseconds) override;

private:
    bool isOpen() const;
    // Takes what the driver holds into m_received; false when nothing new came.
    bool takeFromPort();
    void onPoll();
    // The port failed under us (the adapter was pulled): no more I/O, and the close and
    // linkLost follow from the event loop.
    void lose();
    void closePort();

    Pause m_pause;
    void *m_handle; // a HANDLE; INVALID_HANDLE_VALUE while closed
    QTimer m_poll;
    QByteArray m_received; // taken from the driver, not yet handed out
    qsizetype m_receivedPos = 0;
    // When the bytes not yet handed out came, oldest first; counts add up to what waits.
    std::deque<ReceivedRun> m_waitingRuns;
    ReceivedRuns m_lastRuns; // the last readAvailable's
    std::atomic<bool> m_lost = false;
    // Sends may come from the writer's thread: a close waits for the one under way.
    std::mutex m_sendMutex;
};

} // namespace ledterm
