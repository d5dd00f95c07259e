#include "gate/handlergate.h"

#include <QCoreApplication>

#include <memory>

namespace ledterm {

HandlerGate::HandlerGate(QObject *parent)
    : QObject(parent)
    , m_flushInput([] { QCoreApplication::processEvents(); })
{
}

void HandlerGate::enqueue(Item item)
{
    m_queue.push_back(std::move(item));
    requeueLent();
    runPending();
}

void HandlerGate::reclaim()
{
    if (!m_lent || m_lentReturning)
        return;
    m_lentReturning = true;
    ++m_reclaiming;
    const std::function<void()> giveBack = m_lent->giveBack;
    giveBack(); // may give the wire back at once
    --m_reclaiming;
}

void HandlerGate::requeueLent()
{
    if (!m_lentParked || m_reclaiming > 0)
        return;
    // Past a close the lent work has no more turns.
    if (m_state == State::CloseRequested || m_state == State::Ended) {
        m_lentParked.reset();
        return;
    }
    m_queue.push_back(std::move(*m_lentParked));
    m_lentParked.reset();
}

void HandlerGate::submit(const HandlerCause &cause, Work work)
{
    if (!accepting())
        return;
    reclaim();
    enqueue({Kind::Handler, cause, std::move(work), {}, waits()});
}

void HandlerGate::submitAsync(const HandlerCause &cause, AsyncWork work)
{
    // Paced work asks for its next turn while the last one ends: once a close is asked
    // for, that next turn would put the close off for as long as the work goes on.
    if (!accepting() || m_state == State::CloseRequested)
        return;
    reclaim();
    enqueue({Kind::Async, cause, {}, std::move(work), waits()});
}

void HandlerGate::submitLent(const HandlerCause &cause, LentWork work, std::function<void()> giveBack)
{
    if (!accepting() || m_state == State::CloseRequested)
        return;
    reclaim();
    enqueue({Kind::Lent, cause, {}, {}, waits(), std::move(work), std::move(giveBack)});
}

void HandlerGate::submitTick(Work tick)
{
    if (!accepting())
        return;
    if ((m_asyncRunning || m_lent) && !m_running) {
        // Paced work only waits on its timers; a tick sends nothing, so it need not wait.
        m_running = true;
        tick();
        m_running = false;
        return;
    }
    if (m_tickQueued)
        return; // one tick drains and refreshes everything; more would only repeat it
    m_tickQueued = true;
    enqueue({Kind::Tick, {}, std::move(tick), {}, waits()});
}

void HandlerGate::requestClose(Work closeSequence)
{
    if (m_state == State::Ended || m_state == State::CloseRequested || m_closeHeld)
        return;
    reclaim();
    if (settled() && !m_draining && !m_lent) {
        m_lentParked.reset();
        m_state = State::Ended;
        m_running = true;
        closeSequence();
        m_running = false;
        return;
    }
    // Clicks and keys made before the close may still be held back by the pause that runs;
    // they take their turn first, so the close is queued only once they have come in.
    m_closeHeld = true;
    m_heldClose = std::move(closeSequence);
    m_state = State::CloseRequested;
}

bool HandlerGate::accepting() const
{
    return m_state == State::Idle || m_state == State::Running || (m_state == State::CloseRequested && m_closeHeld);
}

void HandlerGate::notify(Work notice)
{
    if (m_state != State::Ended)
        notice();
}

void HandlerGate::end()
{
    m_state = State::Ended;
    m_queue.clear();
    m_lentParked.reset();
    m_closeHeld = false;
    m_heldClose = {};
}

bool HandlerGate::waits() const
{
    return busy() || m_draining || !m_queue.empty();
}

void HandlerGate::runPending()
{
    if (m_draining || busy())
        return;
    m_draining = true;
    while (m_state != State::Ended) {
        if (m_lent && !m_lentReturning && (!m_queue.empty() || m_closeHeld)) {
            // Work waits behind the lent work (it was queued before the lent work took the
            // wire again): the lent work gives the wire back after the write under way, as
            // it does to work submitted meanwhile, and goes again behind it.
            reclaim();
            requeueLent();
            continue;
        }
        if (busy() || m_lent)
            break;
        if (m_queue.empty()) {
            if (!m_closeHeld)
                break;
            m_flushInput(); // held input submits its handlers now, ahead of the close
            m_closeHeld = false;
            m_queue.push_back({Kind::Close, {}, std::move(m_heldClose), {}, true});
            m_heldClose = {};
            continue;
        }
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        runItem(item);
        // Clicks and keys that the handler's pauses held back were made while it ran: they
        // join the queue now, as waiting work, before the gate counts as idle again.
        if (item.kind == Kind::Handler && m_state != State::Ended)
            m_flushInput();
    }
    m_draining = false;
    if (m_state == State::Running && settled())
        m_state = State::Idle;
}

void HandlerGate::runItem(Item &item)
{
    switch (item.kind) {
    case Kind::Tick:
        m_tickQueued = false;
        m_running = true;
        item.work();
        m_running = false;
        return;
    case Kind::Close:
        m_state = State::Ended;
        m_queue.clear();
        m_running = true;
        item.work();
        m_running = false;
        return;
    case Kind::Handler:
        if (m_state == State::Idle)
            m_state = State::Running;
        m_running = true;
        m_cause = item.cause;
        emit handlerStarting(item.cause, item.queued);
        item.work();
        m_cause = {};
        m_running = false;
        return;
    case Kind::Async: {
        if (m_state == State::Idle)
            m_state = State::Running;
        m_asyncRunning = true;
        m_cause = item.cause;
        emit handlerStarting(item.cause, item.queued);
        auto called = std::make_shared<bool>(false);
        item.async([this, called] {
            if (*called)
                return;
            *called = true;
            m_asyncRunning = false;
            m_cause = {};
            runPending();
        });
        return;
    }
    case Kind::Lent: {
        if (m_state == State::Idle)
            m_state = State::Running;
        m_cause = item.cause;
        emit handlerStarting(item.cause, item.queued);
        const LentWork work = item.lent;
        m_lent = std::move(item);
        m_lentReturning = false;
        m_lentWriting = false;
        auto called = std::make_shared<bool>(false);
        work([this, called](bool again) {
            if (*called)
                return;
            *called = true;
            Item held = std::move(*m_lent);
            m_lent.reset();
            m_lentReturning = false;
            m_lentWriting = false;
            m_cause = {};
            if (again) {
                held.queued = true;
                m_lentParked = std::move(held);
                requeueLent();
            }
            runPending();
        });
        return;
    }
    }
}

} // namespace ledterm
