#pragma once

#include "gate/handlercause.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace ledterm {

// One handler at a time. Work that arrives while another runs (a screen reader's press, a
// click delivered inside a pause, a close request, a tick) waits in one queue and runs after
// it, first come first served; ticks that fall due meanwhile coalesce to one. A close takes
// its turn after the work queued before it and ends the gate: nothing runs after it.
class HandlerGate : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,           // nothing runs; submitted work runs at once
        Running,        // a handler runs; submitted work queues
        CloseRequested, // a close waits for its turn; later work is dropped
        Ended,          // the close (or the exit) has run; nothing runs any more
    };
    using Work = std::function<void()>;
    // Work paced by timers instead of a blocking pause: it calls done() exactly once when
    // its last byte has gone and its last pause has passed. Ticks may run while it waits.
    using AsyncWork = std::function<void(std::function<void()> done)>;

    explicit HandlerGate(QObject *parent = nullptr);

    State state() const { return m_state; }
    // Lent work counts only while it is asked to give the wire back.
    bool busy() const { return m_running || m_asyncRunning || m_lentReturning || (m_lent && m_lentWriting); }
    // Nothing runs and nothing waits.
    bool settled() const { return !busy() && m_queue.empty(); }
    // Work waits for its turn.
    bool hasWaiting() const { return !m_queue.empty() || m_closeHeld; }
    // What caused the handler that runs now; of no kind for a tick and while idle.
    const HandlerCause &cause() const { return m_cause; }

    void submit(const HandlerCause &cause, Work work);
    // Names the work that runs now otherwise, of the same kind: paced work that learns in
    // its turn whose bytes it sends (a queue of several tools' writes).
    void relabel(const QString &label)
    {
        if (m_running || m_asyncRunning)
            m_cause.label = label;
    }
    void submitAsync(const HandlerCause &cause, AsyncWork work);
    // Work that keeps the wire for as long as nothing else asks for it (a play, whose bytes
    // go at their times from the wire's own thread): it takes its turn as paced work does,
    // and between its writes it holds nobody up: whatever is submitted meanwhile asks it
    // to give the wire back (giveBack), which it does by calling done once the write under
    // way is through, at once when none is. done(true) puts it back in the queue behind
    // what asked, where it runs again; done(false) ends it. It keeps its turn past a close
    // only as far as the write under way.
    using LentWork = std::function<void(std::function<void(bool again)> done)>;
    void submitLent(const HandlerCause &cause, LentWork work, std::function<void()> giveBack);
    // Lent work holds the wire (it may be waiting for its next write's time).
    bool lent() const { return bool(m_lent); }
    // Lent work tells whether writes of its are under way: meanwhile the gate is busy, as
    // it is for paced work's write.
    void setLentWriting(bool writing) { m_lentWriting = writing; }
    // Runs a tick now when nothing runs, or once after the work before it.
    void submitTick(Work tick);
    // The close runs now when nothing runs; otherwise after everything queued so far, and
    // after user input that was held back while a handler paused (see setInputFlush).
    void requestClose(Work closeSequence);
    // A notice that sends nothing and only tells the user (the link was lost): it runs at
    // once, also while a handler pauses, so the status line is true at once; never after
    // the end.
    void notify(Work notice);
    // Ends the gate from inside a handler (the exit button): what waits is dropped.
    void end();

    // Delivers input that a pausing handler held back, so that it joins the queue as work
    // that waited, and takes its turn before a close that arrived during the pause. Qt's
    // processEvents() unless set otherwise.
    void setInputFlush(std::function<void()> flush) { m_flushInput = std::move(flush); }

signals:
    // A handler (not a tick) is about to run; queued: it waited behind another.
    void handlerStarting(const HandlerCause &cause, bool queued);

private:
    enum class Kind { Handler, Async, Tick, Close, Lent };
    struct Item {
        Kind kind;
        HandlerCause cause;
        Work work;
        AsyncWork async;
        bool queued; // it waited behind other work
        LentWork lent = {};
        std::function<void()> giveBack = {};
    };

    void enqueue(Item item);
    // Asks lent work that holds the wire to give it back, before other work is queued.
    void reclaim();
    void requeueLent();
    void runPending();
    void runItem(Item &item);
    bool waits() const;
    bool accepting() const;

    State m_state = State::Idle;
    std::deque<Item> m_queue;
    bool m_running = false;      // a synchronous handler or tick is on the stack
    bool m_asyncRunning = false; // an asynchronous handler waits for its timers
    bool m_draining = false;     // runPending is on the stack
    bool m_tickQueued = false;
    bool m_closeHeld = false; // a close arrived during a handler; input held then goes first
    Work m_heldClose;
    HandlerCause m_cause;
    std::function<void()> m_flushInput;
    std::optional<Item> m_lent;   // holds the wire now
    bool m_lentReturning = false; // asked to give it back
    bool m_lentWriting = false;
    std::optional<Item> m_lentParked; // gave it back and goes again behind what asked
    int m_reclaiming = 0;             // inside giveBack: a park waits for the asker's item
};

} // namespace ledterm
