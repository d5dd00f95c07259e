#include "gate/wirewriter.h"

#include <QThread>

#include <algorithm>

namespace ledterm {
namespace {

WireWriter::Clock::duration milliseconds(double ms)
{
    return std::chrono::duration_cast<WireWriter::Clock::duration>(
        std::chrono::duration<double, std::milli>(std::max(0.0, ms)));
}

} // namespace

WireWriter::WireWriter(ComLink &link, QObject *parent)
    : QObject(parent)
    , m_link(link)
{
}

WireWriter::~WireWriter()
{
    if (m_thread) {
        {
            std::unique_lock lock(m_mutex);
            m_quit = true;
            m_wake.notify_all();
        }
        m_thread->wait();
        delete m_thread;
    }
}

WireWriter::Clock::duration WireWriter::pace() const
{
    return milliseconds(m_plan.paceMs);
}

std::optional<WireWriter::Clock::time_point> WireWriter::lastByteAt() const
{
    std::unique_lock lock(m_mutex);
    return m_lastByteAt;
}

bool WireWriter::active() const
{
    std::unique_lock lock(m_mutex);
    return m_phase != Phase::Idle;
}

void WireWriter::sendNow(quint8 value)
{
    Clock::time_point at;
    {
        std::unique_lock lock(m_mutex);
        at = Clock::now();
        m_link.SENDBYTE(value);
    }
    if (m_byteListener)
        m_byteListener(value, at);
    // After those who hear of the byte: the pause after it is never shorter than the time
    // any of them saw between two bytes.
    std::unique_lock lock(m_mutex);
    m_lastByteAt = Clock::now();
}

void WireWriter::start(Plan plan, Listener listener)
{
    {
        std::unique_lock lock(m_mutex);
        ++m_generation;
        m_plan = std::move(plan);
        m_write = 0;
        m_byte = 0;
        m_yieldAsked = false;
        m_drained = false;
        m_lastSerial = m_plan.frames.empty() ? -1 : m_plan.frames.front().serial - 1;
        m_anchorPending = !m_plan.due;
        m_due = m_plan.due.value_or(Clock::now());
        m_phase = m_plan.frames.empty() ? Phase::WaitEnd : Phase::WaitFrame;
        m_threaded = m_ownThreadAllowed && m_link.sendsFromAnyThread();
        if (m_threaded)
            m_inlineTimer.stop();
    }
    m_listener = std::move(listener);
    m_listenerGeneration = m_generation;
    if (m_threaded) {
        startThread();
        std::unique_lock lock(m_mutex);
        m_wake.notify_all();
    } else {
        runInline();
    }
}

void WireWriter::append(std::deque<Frame> frames)
{
    if (frames.empty())
        return;
    {
        std::unique_lock lock(m_mutex);
        const bool ended = m_phase == Phase::Idle;
        if (ended && !m_drained)
            return; // let go or never started: nothing to go behind
        for (Frame &frame : frames)
            m_plan.frames.push_back(std::move(frame));
        if (ended || m_phase == Phase::WaitEnd) {
            m_drained = false;
            m_phase = Phase::WaitFrame;
        }
        if (m_threaded) {
            m_wake.notify_all();
            return;
        }
    }
    runInline();
}

void WireWriter::setPace(double ms)
{
    {
        std::unique_lock lock(m_mutex);
        m_plan.paceMs = ms;
        if (m_threaded || m_phase == Phase::Idle) {
            m_wake.notify_all();
            return;
        }
    }
    runInline();
}

bool WireWriter::yieldPlan()
{
    std::vector<Report> reports;
    {
        std::unique_lock lock(m_mutex);
        switch (m_phase) {
        case Phase::Byte:
        case Phase::Tail:
            m_yieldAsked = true; // the write under way completes first
            return false;
        case Phase::Idle:
            if (!m_drained)
                return true;
            [[fallthrough]];
        case Phase::WaitFrame:
        case Phase::WaitEnd: break;
        }
        // What the writer's thread told and the owner has not heard yet comes first.
        reports = std::exchange(m_outbox, {});
        const bool waiting = m_phase == Phase::WaitFrame && !m_plan.frames.empty();
        // A frame taken up again and not yet gone on with is still under way.
        letGo(reports, waiting ? m_plan.frames.front().serial : m_lastSerial + 1,
              waiting && m_plan.frames.front().underWay);
        m_inlineTimer.stop();
    }
    deliver(reports);
    return true;
}

WireWriter::Report WireWriter::report(Event event, qint64 serial, Clock::time_point at) const
{
    Report r;
    r.event = event;
    r.serial = serial;
    r.at = at;
    r.due = m_due;
    r.generation = m_generation;
    return r;
}

void WireWriter::letGo(std::vector<Report> &out, qint64 serial, bool inFrame)
{
    Report r = report(Event::Yielded, serial, Clock::now());
    r.inFrame = inFrame;
    out.push_back(r);
    m_plan.frames.clear();
    m_phase = Phase::Idle;
    m_yieldAsked = false;
    m_drained = false;
}

void WireWriter::beginFrame(std::vector<Report> &out, Clock::time_point now)
{
    const Frame &frame = m_plan.frames.front();
    if (!frame.underWay)
        out.push_back(report(Event::FrameBegun, frame.serial, now));
    if (m_anchorPending && !frame.writes.empty()) {
        // The play's clock starts with its first byte, which goes once the pace since the
        // byte before has passed.
        m_anchorPending = false;
        m_due = std::max(now, m_lastByteAt ? *m_lastByteAt + pace() : now);
    }
    m_write = 0;
    m_byte = 0;
    if (frame.writes.empty())
        frameThrough(out, now);
    else
        m_phase = Phase::Byte;
}

void WireWriter::frameThrough(std::vector<Report> &out, Clock::time_point now)
{
    const Frame &frame = m_plan.frames.front();
    // A frame with no writes starts the clock when it began.
    m_anchorPending = false;
    // Later than the next frame's time: the writes outlasted the frame, and every later
    // frame moves by that overrun, no more.
    m_due = std::max(m_due + milliseconds(frame.ms), now);
    m_lastSerial = frame.serial;
    out.push_back(report(Event::FrameThrough, frame.serial, now));
    m_plan.frames.pop_front();
    m_phase = m_plan.frames.empty() ? Phase::WaitEnd : Phase::WaitFrame;
}

std::optional<WireWriter::Clock::time_point> WireWriter::advance(std::vector<Report> &out, bool inlineSends)
{
    for (;;) {
        const Clock::time_point now = Clock::now();
        switch (m_phase) {
        case Phase::Idle: return std::nullopt;
        case Phase::WaitFrame: {
            if (m_yieldAsked) {
                letGo(out, m_plan.frames.front().serial, m_plan.frames.front().underWay);
                return std::nullopt;
            }
            if (!m_plan.frames.front().underWay && now < m_due)
                return m_due;
            beginFrame(out, now);
            continue;
        }
        case Phase::Byte: {
            // From the byte before as it was handed on, not from a chain of due times: at the
            // line's speed that byte has left the line only then, and a chain would hand a
            // byte on early to catch up (after an idle line, a pair's data half a byte early).
            const Clock::time_point at = m_lastByteAt ? *m_lastByteAt + pace() : now;
            if (now < at)
                return at;
            const Frame &frame = m_plan.frames.front();
            const quint8 value = frame.writes[m_write][m_byte];
            m_link.SENDBYTE(value);
            Report sent = report(Event::Byte, frame.serial, now);
            sent.value = value;
            out.push_back(sent);
            if (++m_byte >= frame.writes[m_write].size())
                m_phase = Phase::Tail;
            if (inlineSends) {
                m_lastPending = true; // set once those who hear of it have
                return now;
            }
            m_lastByteAt = Clock::now();
            continue;
        }
        case Phase::Tail: {
            const Clock::time_point at = (m_lastByteAt ? *m_lastByteAt : now) + pace();
            if (now < at)
                return at;
            const qint64 serial = m_plan.frames.front().serial;
            out.push_back(report(Event::WriteThrough, serial, now));
            m_byte = 0;
            if (++m_write >= m_plan.frames.front().writes.size())
                frameThrough(out, now);
            else
                m_phase = Phase::Byte;
            if (m_yieldAsked) {
                if (m_phase == Phase::Byte)
                    letGo(out, serial, true);
                else
                    letGo(out, m_plan.frames.empty() ? m_lastSerial + 1 : m_plan.frames.front().serial, false);
                return std::nullopt;
            }
            continue;
        }
        case Phase::WaitEnd:
            if (m_yieldAsked) {
                letGo(out, m_lastSerial + 1, false);
                return std::nullopt;
            }
            if (now < m_due)
                return m_due;
            out.push_back(report(Event::Drained, m_lastSerial, now));
            m_phase = Phase::Idle;
            m_drained = true;
            return std::nullopt;
        }
    }
}

void WireWriter::runInline()
{
    if (m_inAdvance)
        return; // the loop on the stack takes it up
    m_inAdvance = true;
    for (;;) {
        std::vector<Report> out;
        std::optional<Clock::time_point> next;
        bool sentOne = false;
        {
            std::unique_lock lock(m_mutex);
            if (m_threaded)
                break;
            next = advance(out, true);
            sentOne = std::exchange(m_lastPending, false);
        }
        deliver(out);
        if (sentOne) {
            std::unique_lock lock(m_mutex);
            m_lastByteAt = Clock::now();
            continue;
        }
        {
            std::unique_lock lock(m_mutex);
            // Those who heard may have started, added to or let go the plan.
            if (m_threaded)
                break;
            if (!out.empty())
                continue;
        }
        armInline(next);
        break;
    }
    m_inAdvance = false;
}

void WireWriter::armInline(std::optional<Clock::time_point> when)
{
    if (!when) {
        m_inlineTimer.stop();
        return;
    }
    m_inlineTimer.start(*when, [this] { runInline(); });
}

void WireWriter::deliver(const std::vector<Report> &reports)
{
    for (const Report &r : reports) {
        if (r.event == Event::Byte && m_byteListener)
            m_byteListener(r.value, r.at);
        if (r.generation != m_listenerGeneration || !m_listener)
            continue; // a plan given up: its owner has moved on
        // A copy: the listener may start the next plan, which replaces it.
        const Listener listener = m_listener;
        listener(r);
    }
}

void WireWriter::deliverPosted()
{
    std::vector<Report> reports;
    {
        std::unique_lock lock(m_mutex);
        reports = std::exchange(m_outbox, {});
        m_postPending = false;
    }
    deliver(reports);
}

void WireWriter::startThread()
{
    if (m_thread)
        return;
    m_thread = QThread::create([this] { threadLoop(); });
    m_thread->setObjectName(QStringLiteral("wire"));
    m_thread->start(QThread::TimeCriticalPriority);
}

void WireWriter::threadLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (!m_threaded || m_phase == Phase::Idle) {
            m_wake.wait(lock);
            continue;
        }
        std::vector<Report> out;
        const std::optional<Clock::time_point> next = advance(out, false);
        if (!out.empty()) {
            m_outbox.insert(m_outbox.end(), out.begin(), out.end());
            const bool byFrame = m_plan.toldByFrame;
            const bool urgent = std::any_of(out.begin(), out.end(), [byFrame](const Report &r) {
                return r.event != Event::Byte && !(byFrame && r.event == Event::WriteThrough);
            });
            if (!m_postPending && urgent) {
                m_postPending = true;
                QMetaObject::invokeMethod(
                    this, [this] { deliverPosted(); }, Qt::QueuedConnection);
            }
        }
        if (next && *next > Clock::now())
            m_wake.wait_until(lock, *next);
    }
}

} // namespace ledterm
