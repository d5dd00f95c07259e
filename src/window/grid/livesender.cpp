#include "window/grid/livesender.h"

#include "device/max7219registers.h"
#include "device/pacing.h"

#include <cmath>

namespace ledterm {

LiveSender::LiveSender(HandlerGate &gate, PacedLink &link, ColumnByte columnByte, HandlerCause cause, QObject *parent)
    : QObject(parent)
    , m_gate(gate)
    , m_link(link)
    , m_columnByte(std::move(columnByte))
    , m_cause(std::move(cause))
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; a pause on the wire must never be short.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const double left = m_waitMs - double(m_since.nsecsElapsed()) / 1e6;
        if (left > 0) {
            m_timer.start(int(std::ceil(left)));
            return;
        }
        std::function<void()> then = std::move(m_then);
        m_then = {};
        then();
    });
}

void LiveSender::setEnabled(bool on)
{
    m_enabled = on;
    if (!active())
        dropWaiting();
}

void LiveSender::setPortOpen(bool open)
{
    m_portOpen = open;
    if (!active())
        dropWaiting();
}

void LiveSender::dropWaiting()
{
    m_waiting.clear();
    m_isWaiting.fill(false);
}

void LiveSender::columnChanged(int column)
{
    if (!active() || column < 0 || column >= int(m_isWaiting.size()))
        return;
    if (!m_isWaiting[size_t(column)]) {
        m_isWaiting[size_t(column)] = true;
        m_waiting.push_back(column);
    }
    schedule();
}

void LiveSender::schedule()
{
    if (m_pairPending || m_waiting.empty())
        return;
    m_pairPending = true;
    m_gate.submitAsync(m_cause, [this](std::function<void()> done) { sendPair(std::move(done)); });
}

void LiveSender::sendPair(std::function<void()> done)
{
    m_done = std::move(done);
    // What waited behind a button may have been dropped by it (the port closed).
    if (m_waiting.empty()) {
        finishPair();
        return;
    }
    const int column = m_waiting.front();
    // The microcontroller must have passed the byte before on, whoever sent it.
    const double sinceLast = double(m_link.msSinceLastByte());
    after(sequencePauseMs - sinceLast, [this, column] {
        m_link.SENDBYTE(qint16(max7219::firstDigitRegister + column));
        after(sequencePauseMs, [this, column] {
            // Taken off the queue only now: a change made during the address's pause goes
            // in this byte, not in a pair of its own.
            if (!m_waiting.empty() && m_waiting.front() == column) {
                m_waiting.pop_front();
                m_isWaiting[size_t(column)] = false;
            }
            m_link.SENDBYTE(m_columnByte(column));
            after(sequencePauseMs, [this] { finishPair(); });
        });
    });
}

void LiveSender::finishPair()
{
    m_pairPending = false;
    // done() may run the handlers that waited, and they may change columns again.
    std::function<void()> done = std::move(m_done);
    m_done = {};
    done();
    schedule();
}

void LiveSender::after(double ms, std::function<void()> then)
{
    if (!(ms > 0)) {
        then();
        return;
    }
    m_then = std::move(then);
    m_waitMs = ms;
    m_since.start();
    m_timer.start(int(std::ceil(ms)));
}

} // namespace ledterm
