#include "show/animationplayer.h"

#include "device/max7219registers.h"

#include <algorithm>

#include <cmath>

namespace ledterm {

namespace {

const QString playCause = QStringLiteral("Animace: Přehrát");

} // namespace

AnimationPlayer::AnimationPlayer(HandlerGate &gate, PacedLink &link, const DeviceShadow &shadow, const Pace &pace,
                                 PortState &port, const OrientationSetting &orientation, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_shadow(shadow)
    , m_pace(pace)
    , m_orientation(orientation)
    , m_queue(gate, link, shadow, pace, port, {HandlerCause::Kind::Animation, playCause})
{
    // A close runs after the write under way, and nothing of the play follows it.
    connect(&port, &PortState::ended, this, [this](PortEnd reason) {
        if (!m_playing)
            return;
        stop();
        emit cutOff(reason);
    });
    connect(&m_queue, &WriteQueue::progress, this, &AnimationPlayer::progress);
    connect(&m_queue.run(), &PairRun::progress, this, [this] {
        if (m_playing)
            emit roundProgress(++m_roundSent, m_roundWrites);
    });
    connect(&m_queue, &WriteQueue::finished, this, [this](bool stopped) {
        if (m_playing && !stopped)
            frameSent();
        else if (!m_playing && m_stopping)
            stopIsThrough();
    });
}

void AnimationPlayer::play(const Frames &frames, int rounds)
{
    if (frames.empty())
        return;
    m_wait.stop();
    m_stopping = false; // what a stop let complete is this play's first byte's business
    m_frames = frames;
    m_rounds = std::max(0, rounds);
    m_round = 0;
    m_index = 0;
    m_playing = true;
    m_notices.reset();
    m_due = Clock::now();
    m_anchorPending = true;
    startFrame();
}

void AnimationPlayer::stop()
{
    if (!m_playing)
        return;
    m_stopping = true;
    m_queue.stop(); // may end its run at once, while still playing
    end(true);
    if (m_stopping && !m_queue.running())
        stopIsThrough();
}

void AnimationPlayer::stopIsThrough()
{
    m_stopping = false;
    emit stopThrough();
}

Pattern AnimationPlayer::wanted() const
{
    return m_orientation.toSend(m_frames[size_t(m_index)].columns);
}

qsizetype AnimationPlayer::roundWrites() const
{
    std::array<std::optional<quint8>, max7219::digitCount> shown;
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

void AnimationPlayer::startFrame()
{
    if (m_index == 0) {
        m_roundWrites = roundWrites();
        m_roundSent = 0;
        emit roundProgress(0, m_roundWrites);
    }
    const int frameMs = m_frames[size_t(m_index)].ms;
    const int pairs = int(m_shadow.columnsToSend(wanted()).size());
    const int index = m_index;
    // Asked column by column, so that a column a button changed meanwhile is sent again.
    const bool taken = m_queue.follow(playCause, [this]() -> std::optional<Write> {
        const std::vector<int> columns = m_shadow.columnsToSend(wanted());
        if (columns.empty())
            return std::nullopt;
        if (m_anchorPending) {
            // The run hands the byte to the link once the pace since the byte before has
            // passed; that is when the play starts (the link reports it only once it is
            // written, a byte time later at 2400 baud).
            m_anchorPending = false;
            const auto pace = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(m_pace.ms()));
            const std::optional<Clock::time_point> last = m_link.lastByteAt();
            m_due = std::max(Clock::now(), last ? *last + pace : Clock::now());
        }
        return columnWrite(columns.front(), wanted());
    });
    // Told once the first byte is on its way: what the window does with it (the strip, the
    // grid) must not make the frame late.
    emit frameStarted(index);
    if (const auto notice = m_notices.take(index, frameMs, pairs, m_pace.ms()))
        emit stretched(*notice);
    // No port to play to: the play ends as a stop does.
    if (!taken)
        end(true);
}

void AnimationPlayer::frameSent()
{
    // A play whose first frame sends nothing starts its clock when that frame started.
    m_anchorPending = false;
    const auto length = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(m_frames[size_t(m_index)].ms));
    // Later than the next frame's time: the writes outlasted the frame, and every later
    // frame moves by that overrun, no more.
    m_due = std::max(m_due + length, Clock::now());
    m_wait.start(m_due, [this] { next(); });
}

void AnimationPlayer::next()
{
    if (!m_playing)
        return;
    if (++m_index >= int(m_frames.size())) {
        m_index = 0;
        if (m_rounds != 0 && ++m_round >= m_rounds) {
            end(false);
            return;
        }
    }
    startFrame();
}

void AnimationPlayer::end(bool stopped)
{
    m_wait.stop();
    m_playing = false;
    m_anchorPending = false;
    emit finished(stopped);
}

} // namespace ledterm
