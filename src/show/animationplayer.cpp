#include "show/animationplayer.h"

#include <algorithm>

namespace ledterm {

namespace {

const QString playCause = QStringLiteral("Animace: Přehrát");

// How far ahead the writer holds the play's frames: longer than the window's thread is
// ever busy with one thing, and so bounded that an endless play of short frames stays small.
constexpr double planAheadMs = 10000;
constexpr size_t planAheadFrames = 4096;

} // namespace

AnimationPlayer::AnimationPlayer(HandlerGate &gate, PacedLink &link, const DeviceShadow &shadow, const Pace &pace,
                                 PortState &port, const OrientationSetting &orientation, QObject *parent)
    : QObject(parent)
    , m_gate(gate)
    , m_link(link)
    , m_shadow(shadow)
    , m_pace(pace)
    , m_port(port)
    , m_orientation(orientation)
{
    // A close runs after the write under way, and nothing of the play follows it.
    connect(&port, &PortState::ended, this, [this](PortEnd reason) {
        if (!m_playing)
            return;
        stop();
        emit cutOff(reason);
    });
    connect(&pace, &Pace::changed, this, [this](double ms) {
        if (m_done)
            m_link.writer().setPace(ms);
    });
    // What is planned went through the old way: planned again from what the device shows.
    connect(&orientation, &OrientationSetting::changed, this, &AnimationPlayer::replan);
    // The byte that completes the user's pair lets the play go on. Looked at once the event
    // loop is back, so that the device's shadow has taken the byte first, whoever else
    // listens; and only while the play waits: every byte sent passes here.
    connect(&link, &PacedLink::byteSent, this, [this] {
        if (!m_waitingForPair)
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_waitingForPair && !m_shadow.addressWaiting()) {
                    m_waitingForPair = false;
                    if (m_playing)
                        submit();
                }
            },
            Qt::QueuedConnection);
    });
}

void AnimationPlayer::play(const Frames &frames, int rounds)
{
    if (frames.empty())
        return;
    m_stopping = false; // what a stop let complete is this play's first byte's business
    m_frames = frames;
    m_rounds = std::max(0, rounds);
    m_playing = true;
    m_notices.reset();
    m_next = 0;
    m_inFrame = false;
    m_due.reset();
    m_fresh = true;
    // No port to play to: the play ends as a stop does.
    if (!m_port.isOpen()) {
        end(true);
        return;
    }
    if (m_done)
        replan(); // the wire is ours: the new play takes over after the write under way
    else
        submit();
}

void AnimationPlayer::stop()
{
    if (!m_playing)
        return;
    m_stopping = true;
    end(true);
    if (m_done)
        m_link.writer().yieldPlan(); // told through by Yielded, at once when nothing was under way
    else
        stopIsThrough();
}

void AnimationPlayer::stopIsThrough()
{
    if (!std::exchange(m_stopping, false))
        return;
    emit stopThrough();
}

void AnimationPlayer::end(bool stopped)
{
    m_playing = false;
    m_waitingForPair = false;
    emit finished(stopped);
}

void AnimationPlayer::submit()
{
    if (m_submitted || m_done)
        return;
    m_submitted = true;
    m_gate.submitLent(
        {HandlerCause::Kind::Animation, playCause}, [this](std::function<void(bool)> done) { take(std::move(done)); },
        [this] { giveBack(); });
}

void AnimationPlayer::take(std::function<void(bool again)> done)
{
    m_done = std::move(done);
    m_givingBack = false;
    if (!m_playing) {
        release(false);
        return;
    }
    // An address typed by hand waits for its data: no write of ours may split that pair.
    if (m_shadow.addressWaiting()) {
        m_waitingForPair = true;
        release(false);
        return;
    }
    startPlan();
}

void AnimationPlayer::giveBack()
{
    m_givingBack = true;
    m_link.writer().yieldPlan();
}

void AnimationPlayer::release(bool again)
{
    m_givingBack = false;
    m_submitted = again;
    if (std::function<void(bool)> done = std::exchange(m_done, {}))
        done(again);
}

void AnimationPlayer::replan()
{
    if (m_done && m_playing)
        m_link.writer().yieldPlan(); // Yielded plans again
}

Pattern AnimationPlayer::wanted(qint64 serial) const
{
    return m_orientation.toSend(m_frames[size_t(indexOf(serial))].columns);
}

qsizetype AnimationPlayer::roundWrites() const
{
    Shown shown;
    for (int c = 0; c < int(shown.size()); ++c)
        shown[size_t(c)] = m_shadow.column(c);
    qsizetype writes = 0;
    for (const Frame &frame : m_frames) {
        const Pattern sent = m_orientation.toSend(frame.columns);
        for (size_t c = 0; c < sent.size(); ++c) {
            if (shown[c] != sent[c]) {
                ++writes;
                shown[c] = sent[c];
            }
        }
    }
    return writes;
}

void AnimationPlayer::startPlan()
{
    m_fresh = false;
    for (int c = 0; c < int(m_plannedShown.size()); ++c)
        m_plannedShown[size_t(c)] = m_shadow.column(c);
    m_planned = m_next;
    m_ahead.clear();
    m_aheadMs = 0;
    WireWriter::Plan plan;
    plan.paceMs = m_pace.ms();
    plan.due = m_due;
    plan.toldByFrame = true;
    plan.frames = planAhead();
    // A frame taken up again goes on at once.
    m_gate.setLentWriting(m_inFrame && !plan.frames.empty() && !plan.frames.front().writes.empty());
    m_link.writer().start(std::move(plan), [this](const WireWriter::Report &report) { heard(report); });
}

std::deque<WireWriter::Frame> AnimationPlayer::planAhead()
{
    std::deque<WireWriter::Frame> frames;
    while (!lastPlanned() && m_ahead.size() < planAheadFrames && (m_aheadMs < planAheadMs || frames.empty())) {
        const qint64 serial = m_planned++;
        const Pattern sent = wanted(serial);
        WireWriter::Frame frame;
        frame.serial = serial;
        frame.ms = m_frames[size_t(indexOf(serial))].ms;
        frame.underWay = serial == m_next && m_inFrame;
        for (int c = 0; c < int(sent.size()); ++c) {
            if (m_plannedShown[size_t(c)] != sent[size_t(c)]) {
                const Write write = columnWrite(c, sent);
                frame.writes.push_back({write.address, *write.data});
                m_plannedShown[size_t(c)] = sent[size_t(c)];
            }
        }
        m_ahead.push_back({serial, int(frame.writes.size()), int(frame.ms)});
        m_aheadMs += frame.ms;
        frames.push_back(std::move(frame));
    }
    return frames;
}

void AnimationPlayer::frameBegun(qint64 serial)
{
    m_inFrame = true;
    m_next = serial;
    int pairs = 0;
    while (!m_ahead.empty() && m_ahead.front().serial <= serial) {
        if (m_ahead.front().serial == serial)
            pairs = m_ahead.front().pairs;
        m_aheadMs -= m_ahead.front().ms;
        m_ahead.pop_front();
    }
    m_gate.setLentWriting(pairs > 0);
    const int index = indexOf(serial);
    if (index == 0) {
        m_roundWrites = roundWrites();
        m_roundSent = 0;
        emit roundProgress(0, m_roundWrites);
    }
    m_frameBytes = 0;
    emit progress(0, 0);
    // Told once the frame is under way: what the window does with it (the strip, the grid)
    // must not make the frame late, and no longer can.
    emit frameStarted(index);
    if (const auto notice = m_notices.take(index, m_frames[size_t(index)].ms, pairs, m_pace.ms()))
        emit stretched(*notice);
    // Half the horizon left: the writer is given the next stretch while it still has plenty.
    if (m_playing && m_done && m_aheadMs < planAheadMs / 2)
        m_link.writer().append(planAhead());
}

void AnimationPlayer::heard(const WireWriter::Report &report)
{
    switch (report.event) {
    case WireWriter::Event::Byte: ++m_frameBytes; return;
    case WireWriter::Event::FrameBegun:
        if (m_playing)
            frameBegun(report.serial);
        return;
    case WireWriter::Event::WriteThrough:
        emit progress(m_frameBytes, 0);
        if (m_playing)
            emit roundProgress(++m_roundSent, m_roundWrites);
        return;
    case WireWriter::Event::FrameThrough:
        m_gate.setLentWriting(false);
        m_inFrame = false;
        m_next = report.serial + 1;
        m_due = report.due;
        return;
    case WireWriter::Event::Drained:
        if (!m_playing)
            return;
        if (lastPlanned() && m_next >= m_planned) {
            release(false);
            end(false);
            return;
        }
        // The planner fell behind the wire (a window that was long busy): on from here.
        m_link.writer().append(planAhead());
        return;
    case WireWriter::Event::Yielded:
        if (!m_fresh) {
            m_next = report.serial;
            m_inFrame = report.inFrame;
            m_due = report.due;
        }
        if (!m_playing) {
            release(false);
            stopIsThrough();
        } else if (m_givingBack) {
            release(true);
        } else {
            startPlan();
        }
        return;
    }
}

} // namespace ledterm
