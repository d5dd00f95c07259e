#pragma once

#include "device/deviceshadow.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "gate/pace.h"
#include "gate/portstate.h"
#include "gate/writequeue.h"
#include "pattern/frame.h"
#include "pattern/frametiming.h"
#include "show/orientationsetting.h"

#include "gate/deadlinetimer.h"

#include <QObject>

namespace ledterm {

// Plays frames on the matrix: each frame's columns that differ from what the device last
// received go as register writes through a write queue of its own at the pace. Frame k is
// due at the play's first byte plus the times of the frames before it, on the steady
// clock, so lateness never adds up; a frame whose writes outlast its time moves the later
// ones by its overrun only. The play ends with the port's session.
class AnimationPlayer : public QObject {
    Q_OBJECT
public:
    AnimationPlayer(HandlerGate &gate, PacedLink &link, const DeviceShadow &shadow, const Pace &pace,
                    PortState &port, const OrientationSetting &orientation, QObject *parent = nullptr);

    // Plays frames rounds times (0: until stopped); a play under way starts over. Nothing
    // happens for no frames.
    void play(const Frames &frames, int rounds);
    // The write under way completes; nothing else is sent. Told by finished at once, and
    // by stopThrough once that write is through.
    void stop();
    bool playing() const { return m_playing; }

signals:
    // Frame index (counted from 0) goes on the matrix: its first byte is on its way.
    void frameStarted(int index);
    // A frame's writes take longer than its time; told once per frame per play.
    void stretched(const QString &notice);
    void finished(bool stopped);
    // After stop(): the write it let complete is through (at once when none was under way),
    // so what the device shows stays as it is now, unless a new play starts.
    void stopThrough();
    // The port's session ended while playing, and so did the play (after finished).
    void cutOff(ledterm::PortEnd reason);
    // The frame under way: its bytes sent of those it sends.
    void progress(qsizetype sentBytes, qsizetype totalBytes);
    // The round under way: its register writes sent of those it takes (the columns that
    // change, counted from what the device showed when the round began). Told as a round
    // starts, before its first frame, and as each write is through.
    void roundProgress(qsizetype writes, qsizetype totalWrites);

private:
    void startFrame();
    void frameSent();
    void next();
    void end(bool stopped);
    void stopIsThrough();
    Pattern wanted() const;
    qsizetype roundWrites() const;

    using Clock = DeadlineTimer::Clock;

    PacedLink &m_link;
    const DeviceShadow &m_shadow;
    const Pace &m_pace;
    const OrientationSetting &m_orientation;
    WriteQueue m_queue;
    Frames m_frames;
    int m_rounds = 0;
    int m_round = 0;
    int m_index = 0;
    bool m_playing = false;
    bool m_anchorPending = false; // the play's clock starts with its first byte
    bool m_stopping = false;      // stopped, and the write under way not yet through
    Clock::time_point m_due;      // when the frame now playing was due
    DeadlineTimer m_wait;
    StretchNotices m_notices;
    qsizetype m_roundWrites = 0;
    qsizetype m_roundSent = 0;
};

} // namespace ledterm
