#pragma once

#include "device/deviceshadow.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "gate/pace.h"
#include "gate/portstate.h"
#include "device/max7219registers.h"
#include "gate/wirewriter.h"
#include "gate/writequeue.h"
#include "pattern/frame.h"
#include "pattern/frametiming.h"
#include "show/orientationsetting.h"

#include <QObject>

#include <array>
#include <deque>
#include <optional>

namespace ledterm {

// Plays frames on the matrix: each frame's columns that differ from what the device last
// received go as register writes at the pace. Frame k is due at the play's first byte plus
// the times of the frames before it, on the steady clock, so lateness never adds up; a frame
// whose writes outlast its time moves the later ones by its overrun only. The frames are
// planned ahead and handed to the link's writer, which sends them at their times from a
// thread of its own, so a window busy with something else delays no byte; the gate lends it
// the wire, and anything else that wants to send takes it back after the write under way.
// The play ends with the port's session.
class AnimationPlayer : public QObject {
    Q_OBJECT
public:
    AnimationPlayer(HandlerGate &gate, PacedLink &link, const DeviceShadow &shadow, const Pace &pace, PortState &port,
                    const OrientationSetting &orientation, QObject *parent = nullptr);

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
    using Clock = WireWriter::Clock;
    using Shown = std::array<std::optional<quint8>, max7219::digitCount>;

    void submit();
    void take(std::function<void(bool again)> done);
    void giveBack();
    void release(bool again);
    void replan();
    void startPlan();
    std::deque<WireWriter::Frame> planAhead();
    void heard(const WireWriter::Report &report);
    void frameBegun(qint64 serial);
    void end(bool stopped);
    void stopIsThrough();
    Pattern wanted(qint64 serial) const;
    int indexOf(qint64 serial) const { return int(serial % qint64(m_frames.size())); }
    bool lastPlanned() const { return m_rounds != 0 && m_planned >= qint64(m_rounds) * qint64(m_frames.size()); }
    qsizetype roundWrites() const;

    HandlerGate &m_gate;
    PacedLink &m_link;
    const DeviceShadow &m_shadow;
    const Pace &m_pace;
    PortState &m_port;
    const OrientationSetting &m_orientation;
    Frames m_frames;
    int m_rounds = 0;
    bool m_playing = false;
    bool m_stopping = false; // stopped, and the write under way not yet through
    // The gate's turn: queued, or held (done is set), and why the writer is let go.
    bool m_submitted = false;
    std::function<void(bool)> m_done;
    bool m_givingBack = false;     // the gate wants the wire
    bool m_fresh = false;          // a new play: where the last one stood counts for nothing
    bool m_waitingForPair = false; // an address typed by hand waits for its data
    // Where the play stands, as the writer tells it: frames are counted over the rounds.
    qint64 m_next = 0;                      // the first frame not through
    bool m_inFrame = false;                 // it has begun, and the rest of it is sent when taken up again
    std::optional<Clock::time_point> m_due; // when it is due; none: with the play's first byte
    // What has been planned: frames up to m_planned, each frame's pairs, and the columns the
    // device will show after them.
    qint64 m_planned = 0;
    struct Ahead {
        qint64 serial;
        int pairs;
        int ms;
    };
    std::deque<Ahead> m_ahead; // planned and not yet begun
    double m_aheadMs = 0;
    Shown m_plannedShown{};
    StretchNotices m_notices;
    qsizetype m_roundWrites = 0;
    qsizetype m_roundSent = 0;
    qsizetype m_frameBytes = 0;
};

} // namespace ledterm
