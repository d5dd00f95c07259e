#include "show/animationplayer.h"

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
    m_wait.setSingleShot(true);
    // A coarse timer may fire up to 5 % early, which would cut every frame short.
    m_wait.setTimerType(Qt::PreciseTimer);
    connect(&m_wait, &QTimer::timeout, this, &AnimationPlayer::next);
    connect(&m_queue, &WriteQueue::finished, this, [this](bool stopped) {
        if (m_playing && !stopped)
            frameSent();
    });
}

void AnimationPlayer::play(const Frames &frames, int rounds)
{
    if (frames.empty())
        return;
    m_wait.stop();
    m_frames = frames;
    m_rounds = std::max(0, rounds);
    m_round = 0;
    m_index = 0;
    m_playing = true;
    m_notices.reset();
    startFrame();
}

void AnimationPlayer::stop()
{
    if (!m_playing)
        return;
    m_queue.stop();
    end(true);
}

Pattern AnimationPlayer::wanted() const
{
    return m_orientation.toSend(m_frames[size_t(m_index)].columns);
}

void AnimationPlayer::startFrame()
{
    const Frame &frame = m_frames[size_t(m_index)];
    const int pairs = int(m_shadow.columnsToSend(wanted()).size());
    emit frameStarted(m_index);
    if (const auto notice = m_notices.take(m_index, frame.ms, pairs, m_pace.ms()))
        emit stretched(*notice);
    // A frame that changes nothing counts its time from now.
    m_frameClock.start();
    m_firstByteAfterMs = 0;
    m_firstBytePending = pairs > 0;
    // Asked column by column, so that a column a button changed meanwhile is sent again.
    const bool taken = m_queue.follow(playCause, [this]() -> std::optional<Write> {
        const std::vector<int> columns = m_shadow.columnsToSend(wanted());
        if (columns.empty())
            return std::nullopt;
        if (m_firstBytePending) {
            // The run hands the byte to the link once the pace since the byte before has
            // passed; that is when it leaves (the link reports it only once it is written,
            // a byte time later at 2400 baud).
            m_firstBytePending = false;
            m_frameClock.start();
            m_firstByteAfterMs = std::max(0.0, m_pace.ms() - double(m_link.msSinceLastByte()));
        }
        return columnWrite(columns.front(), wanted());
    });
    // No port to play to: the play ends as a stop does.
    if (!taken)
        end(true);
}

double AnimationPlayer::frameElapsedMs() const
{
    return double(m_frameClock.nsecsElapsed()) / 1e6 - m_firstByteAfterMs;
}

void AnimationPlayer::frameSent()
{
    const double left = m_frames[size_t(m_index)].ms - frameElapsedMs();
    if (left > 0)
        m_wait.start(int(std::ceil(left)));
    else
        next();
}

void AnimationPlayer::next()
{
    if (!m_playing)
        return;
    // The precise timer may still fire a fraction of a millisecond early.
    const double left = m_frames[size_t(m_index)].ms - frameElapsedMs();
    if (left > 0) {
        m_wait.start(int(std::ceil(left)));
        return;
    }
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
    m_firstBytePending = false;
    emit finished(stopped);
}

} // namespace ledterm
