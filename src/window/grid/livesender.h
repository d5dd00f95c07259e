#pragma once

#include "gate/handlergate.h"
#include "gate/pacedlink.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>

namespace ledterm {

// While on and the port is open, sends each column whose byte changed as its register
// write: the column's number, a pause, its byte, a pause. One pair at a time goes through
// the gate, paced by timers rather than a blocking pause, so drawing goes on meanwhile and
// a button pressed meanwhile runs as soon as the pair is complete. A column that changes
// again before its turn goes once, with the byte it has when its byte goes.
class LiveSender : public QObject {
    Q_OBJECT
public:
    // The byte column c (0..7) has now.
    using ColumnByte = std::function<quint8(int column)>;

    LiveSender(HandlerGate &gate, PacedLink &link, ColumnByte columnByte, HandlerCause cause, QObject *parent = nullptr);

    // Off, or a closed port, drops the columns that wait; a pair under way is completed.
    void setEnabled(bool on);
    void setPortOpen(bool open);
    bool active() const { return m_enabled && m_portOpen; }
    void columnChanged(int column);

private:
    void schedule();
    void sendPair(std::function<void()> done);
    void finishPair();
    // Runs then once at least ms have passed, never sooner, without blocking.
    void after(double ms, std::function<void()> then);
    void dropWaiting();

    HandlerGate &m_gate;
    PacedLink &m_link;
    ColumnByte m_columnByte;
    HandlerCause m_cause;
    bool m_enabled = false;
    bool m_portOpen = false;
    bool m_pairPending = false; // handed to the gate and not yet complete
    std::deque<int> m_waiting;  // columns in the order they first changed
    std::array<bool, 8> m_isWaiting{};
    std::function<void()> m_done;

    QTimer m_timer;
    QElapsedTimer m_since;
    double m_waitMs = 0;
    std::function<void()> m_then;
};

} // namespace ledterm
