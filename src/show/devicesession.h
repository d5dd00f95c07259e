#pragma once

#include "device/deviceshadow.h"
#include "files/settingsstore.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "gate/portstate.h"
#include "gate/writequeue.h"
#include "pattern/frame.h"
#include "pattern/patternops.h"
#include "show/animationplayer.h"
#include "show/livesender.h"
#include "show/orientationsetting.h"
#include "show/pacesetting.h"
#include "serial/comlink.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace ledterm {

// The lanes of the one queue to the wire. Each keeps its own order, its own stop and its own
// progress; they take turns at the gate write by write, so none waits behind another's whole
// run (the send line never behind the grid's tools, nor stopped by their stop).
enum class Lane {
    Tools,    // the grid's tools, the orientation's test figure, the reconnect's restore
    SendLine, // the session log window's send line
    Live,     // live sending: the columns that changed
    Player,   // the animation's frames
};

// A named run of register writes the program sends: what the session log and the progress
// call it, and what it says once done.
struct Command {
    QString caption;
    QString done;
    std::vector<Write> writes;
};

// Everything that sends to the matrix, without a window: the gate over the paced link, what
// the device was last sent (fed from every byte), whether the port is open and the text it
// was opened with, the pace and the module's orientation, and one queue with a lane per
// sender. The window and the command line call the same commands; the designed buttons and
// the value entry send through link() inside their own gate handlers.
class DeviceSession : public QObject {
    Q_OBJECT
public:
    explicit DeviceSession(ComLink &link, Remember remember = Remember::Yes, QObject *parent = nullptr);

    HandlerGate &gate() { return m_gate; }
    PacedLink &link() { return m_link; }
    const DeviceShadow &shadow() const { return m_shadow; }
    PortState &port() { return m_port; }
    const PortState &port() const { return m_port; }
    PaceSetting &pace() { return m_pace; }
    OrientationSetting &orientation() { return m_orientation; }

    // The lanes, for their state. Only the session's commands go on the tools' lane.
    const WriteQueue &tools() const { return m_tools; }
    const WriteQueue &sendLineLane() const { return m_sendLine; }
    LiveSender &live() { return m_live; }
    AnimationPlayer &player() { return m_player; }

    // The writes of each command, built once for the window and the command line alike.
    static Command prepareDisplayCommand();
    // The pattern as it should be seen, through the orientation.
    Command patternCommand(const Pattern &shown) const;
    // Brightness 0 to 15.
    static Command brightnessCommand(int level);
    // Column bytes as they are, not through the orientation (the orientation's test figure).
    static Command rawColumnsCommand(const QString &caption, const QString &done, const Pattern &columns);

    // Queues a command's writes on the tools' lane at the pace; sent runs once they are
    // through. False, and the lane tells refused, on a closed port.
    bool send(const Command &command, std::function<void()> sent = {});
    bool prepareDisplay() { return send(prepareDisplayCommand()); }
    bool sendPattern(const Pattern &shown) { return send(patternCommand(shown)); }
    bool setBrightness(int level) { return send(brightnessCommand(level)); }
    // A device that came back: prepared, then shown the pattern.
    bool restoreDisplay(const Pattern &shown) { return prepareDisplay() && sendPattern(shown); }
    // The send line's bytes as pairs, address first; a lone byte may be the data to an
    // address typed by hand and goes at once. Behind the line under way, on its own lane.
    bool sendLine(QByteArrayView bytes);
    // Live sending follows what wanted gives (the grid's picture, as seen) while on.
    void setLiveSource(LiveSender::Wanted wanted) { m_live.setWanted(std::move(wanted)); }
    void setLiveSending(bool on) { m_live.setEnabled(on); }
    // Rounds 0: until stopped.
    void play(const Frames &frames, int rounds);
    // The lane's write under way completes; what waits on that lane is dropped. What is
    // sent meanwhile goes once that write is through.
    void stop(Lane lane);
    // As stop, and what was sent behind a stop that still waits for its write is dropped
    // too (the tools' and the send line's lanes; the others have nothing behind a stop).
    void drop(Lane lane);

signals:
    // A command is about to be queued on the tools' lane (its first write may start at once).
    void commandQueued(int id, const ledterm::Command &command);
    // One of that command's writes has its turn; its first byte goes next.
    void commandWriteStarting(int id, const ledterm::Write &write);
    // All of that command's writes have gone.
    void commandSent(int id);
    // A lane's bytes sent of those asked for in its run (0: not known).
    void laneProgress(ledterm::Lane lane, qsizetype sentBytes, qsizetype totalBytes);
    // The tools' and the send line's lanes: a run starts (nothing was under way), a write's
    // turn has come, a send is refused (a closed port).
    void laneStarted(ledterm::Lane lane);
    void laneWriteStarting(ledterm::Lane lane, const ledterm::Write &write);
    void laneRefused(ledterm::Lane lane, const QString &text);
    // The tools', the send line's and the player's lanes: the run ended, all sent or stopped.
    void laneFinished(ledterm::Lane lane, bool stopped);
    // The tools', the send line's and live sending's lanes: the lane waits for the data to a
    // hand-typed address, or goes on again (nothing).
    void laneHeld(ledterm::Lane lane, std::optional<quint8> address);

private:
    void relay(WriteQueue &queue, Lane lane);

    struct QueuedCommand {
        int id = 0;
        qsizetype writesToStart = 0;
    };

    PacedLink m_link;
    HandlerGate m_gate;
    DeviceShadow m_shadow;
    PortState m_port;
    PaceSetting m_pace;
    OrientationSetting m_orientation;
    WriteQueue m_tools;
    WriteQueue m_sendLine;
    LiveSender m_live;
    AnimationPlayer m_player;
    int m_nextCommand = 1;
    std::deque<QueuedCommand> m_queuedCommands; // on the tools' lane, in order, a write still to start
};

} // namespace ledterm
