#pragma once

#include "gate/deadlinetimer.h"
#include "serial/comlink.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

namespace ledterm {

// Sends planned register writes at their times: each byte a pace after the byte before it,
// whoever sent it, and each frame's first write no sooner than the frame is due. Where the
// link can send from any thread, a thread of the writer's own sends them, so that nothing
// the window's thread does (a long paint, a file dialog, a big picture) delays a byte; what
// went is told back on the owner's thread, in order. Elsewhere (a recording link, the
// virtual module) the owner's event loop sends them, as exactly.
class WireWriter : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;
    using Bytes = std::vector<quint8>;

    // One frame of a plan: its writes in order, then its time before the next frame is due.
    struct Frame {
        qint64 serial = 0; // counted by the planner, told back in the reports
        double ms = 0;     // the frame's time, from when it was due
        std::vector<Bytes> writes;
        bool underWay = false; // begun before (a plan taken up again): no waiting, not told as begun
    };
    struct Plan {
        std::deque<Frame> frames;
        double paceMs = 0;
        // When the first frame is due; none: when its first byte goes (the play's clock
        // starts with it).
        std::optional<Clock::time_point> due;
        // From the writer's thread, what went is told as frames begin and end, not byte by
        // byte and write by write: two wake-ups of the owner's thread a frame. For owners that
        // show nothing of a write under way (the player); each byte keeps its time.
        bool toldByFrame = false;
    };

    enum class Event {
        Byte,         // value went (at)
        FrameBegun,   // frame serial is due and begins; its first byte is next
        WriteThrough, // a write of frame serial and the pace after it are through
        FrameThrough, // all of frame serial's writes are through; the next is due at due
        Drained,      // the last frame planned is over (its time has passed too)
        Yielded,      // the plan was let go: serial is the frame it stopped before or in
    };
    struct Report {
        Event event = Event::Byte;
        quint8 value = 0;
        qint64 serial = 0;
        bool inFrame = false; // Yielded: frame serial had begun, and the rest of it is to send
        Clock::time_point at{};
        Clock::time_point due{};
        quint64 generation = 0; // of the plan that told it
    };
    using Listener = std::function<void(const Report &)>;

    explicit WireWriter(ComLink &link, QObject *parent = nullptr);
    ~WireWriter() override;

    // Hears every byte that went, planned or sent now, and when it went (on the writer's
    // thread it may be told a while later), before the plan's own listener.
    using ByteListener = std::function<void(quint8 value, Clock::time_point at)>;
    void setByteListener(ByteListener listener) { m_byteListener = std::move(listener); }

    // A byte sent at once on the caller's thread (a handler's); then its listeners hear of
    // it, and only then is it the last byte the pace counts from.
    void sendNow(quint8 value);
    // Starts a plan; one under way is let go first without a word (its owner gave it up).
    void start(Plan plan, Listener listener);
    // More frames behind the plan under way (or after one that drained).
    void append(std::deque<Frame> frames);
    // The pause after each byte from now on.
    void setPace(double ms);
    // Lets the plan go once the write under way is through; told by Yielded. True when it
    // was let go at once (no write was under way), Yielded told already.
    bool yieldPlan();
    // Whether a plan runs (also one that waits for its next frame's time).
    bool active() const;

    std::optional<Clock::time_point> lastByteAt() const;
    // Tells now what the writer's thread sent and the owner has not heard yet (otherwise
    // told from the event loop soon): before the replies to those bytes are read.
    void deliverPending() { deliverPosted(); }
    // Whether the bytes go from a thread of their own (for the benchmarks and tests).
    bool threaded() const { return m_threaded; }
    // Whether a thread of its own may send, where the link allows (the default). A program
    // whose one thread does nothing but send keeps the times as well without, at less CPU.
    void setOwnThread(bool allowed) { m_ownThreadAllowed = allowed; }

private:
    enum class Phase { Idle, WaitFrame, Byte, Tail, WaitEnd };

    // Does what has come due, collecting reports; when the next thing is due, none when idle.
    std::optional<Clock::time_point> advance(std::vector<Report> &out, bool inlineSends);
    void beginFrame(std::vector<Report> &out, Clock::time_point now);
    void frameThrough(std::vector<Report> &out, Clock::time_point now);
    void runInline();
    void armInline(std::optional<Clock::time_point> when);
    Report report(Event event, qint64 serial, Clock::time_point at) const;
    void letGo(std::vector<Report> &out, qint64 serial, bool inFrame);
    void deliver(const std::vector<Report> &reports);
    void deliverPosted();
    void threadLoop();
    void startThread();
    Clock::duration pace() const;

    ComLink &m_link;
    ByteListener m_byteListener;
    Listener m_listener;
    quint64 m_listenerGeneration = 0;

    // Guards everything below that the writer's thread touches. The standard library's, not
    // Qt's: a thread sanitizer sees a QWaitCondition's wait as holding the lock throughout.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Plan m_plan;
    Phase m_phase = Phase::Idle;
    size_t m_write = 0;
    size_t m_byte = 0;
    bool m_yieldAsked = false;
    bool m_anchorPending = false;
    bool m_drained = false;     // the plan ran out of frames; more may follow
    bool m_lastPending = false; // a byte went inline: the last byte's time is set once it is heard
    qint64 m_lastSerial = -1;   // the frame through last
    Clock::time_point m_due{};
    std::optional<Clock::time_point> m_lastByteAt;
    bool m_quit = false;
    quint64 m_generation = 0;     // of the plan, so that reports of one let go are not told
    std::vector<Report> m_outbox; // from the writer's thread, for the owner's
    bool m_postPending = false;

    bool m_threaded = false; // the plan under way goes from the writer's thread
    bool m_ownThreadAllowed = true;
    QThread *m_thread = nullptr;
    DeadlineTimer m_inlineTimer;
    bool m_inAdvance = false;
};

} // namespace ledterm
