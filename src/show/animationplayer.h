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

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace ledterm {

// Plays frames on the matrix: each frame's columns that differ from what the device last
// received go as register writes through a write queue of its own at the pace, and the next
// frame waits until the frame's time has passed since its first byte, on a timer. The play
// ends with the port's session.
class AnimationPlayer : public QObject {
    Q_OBJECT
public:
    AnimationPlayer(HandlerGate &gate, PacedLink &link, const DeviceShadow &shadow, const Pace &pace,
                    PortState &port, const OrientationSetting &orientation, QObject *parent = nullptr);

    // Plays frames rounds times (0: until stopped); a play under way starts over. Nothing
    // happens for no frames.
    void play(const Frames &frames, int rounds);
    // The write under way completes; nothing else is sent.
    void stop();
    bool playing() const { return m_playing; }

signals:
    // Frame index (counted from 0) is about to go on the matrix.
    void frameStarted(int index);
    // A frame's writes take longer than its time; told once per frame per play.
    void stretched(const QString &notice);
    void finished(bool stopped);
    // The port's session ended while playing, and so did the play (after finished).
    void cutOff(ledterm::PortEnd reason);

private:
    void startFrame();
    void frameSent();
    void next();
    void end(bool stopped);
    Pattern wanted() const;
    double frameElapsedMs() const;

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
    bool m_firstBytePending = false; // the frame's clock starts with its first byte
    QElapsedTimer m_frameClock;
    double m_firstByteAfterMs = 0; // from the clock's start to the frame's first byte
    QTimer m_wait;
    StretchNotices m_notices;
};

} // namespace ledterm
