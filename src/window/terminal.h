#pragma once

// The program's one window, and a map of the house.
//
//   src/serial    the line: the settings text, the port behind a small interface (ComLink),
//                 an open's outcome in the user's words
//   src/device    the MAX7219: its registers, the command sequences, the value entry's rule,
//                 what the device was last sent (DeviceShadow)
//   src/files     saving whole or not at all, reading without waiting, file errors in Czech,
//                 the one settings file
//   src/pattern   the 8x8 picture as eight column bytes, its transforms and file, frames,
//                 the font, pictures read in, the module's orientation, and GridModel
//   src/monitor   what came back: the receive box's bounded text, the session log
//   src/gate      one handler at a time (HandlerGate), the paced link every handler sends
//                 through (PacedLink), the pause that paints and holds input back, whether
//                 the port is open (PortState), the pace, and the queue of named register
//                 writes (WriteQueue), a write per turn (PairRun), each byte woken at its
//                 time by a DeadlineTimer
//   src/show      sending without a window: the timed player, the remembered orientation
//                 and pace, live sending, and DeviceSession, the whole sending stack over a link
//   src/window    this window: its form, the designed buttons and value entry, the poll
//                 tick, the notice (Notice) each window tells the user in
//     port/       the port's buttons and status line over PortState, the port suggestions,
//                 opening again after an unplug
//     grid/       the grid's right-click menu and shortcuts, drawing, live sending, undo
//     log/        the session log's window, its controller and the send line
//     anim/       the animation window and its strip of frames, its files, and the question
//                 before a close would lose frames (hooked into this window by setEndCheck)
//   src/cli       the command line and its answers, and the runs without a window it
//                 starts (--send, --play, --text) over show/; also led-matrix-terminal-headless
//   src/app       the window's process: start-up, the assembly that builds the window and
//                 hands each feature what it uses, signals as a close
//
// One owner for each thing; the others ask it or listen to it:
//   the pattern   GridModel, which the assembly keeps; the window's 64 check boxes are its
//                 view, connected once, and the menu, history, live sending, the column
//                 boxes and the animation read and write the model, never the boxes
//   the port      the DeviceSession's PortState: isOpen() and one ended() for a close, a
//                 loss and a new open; PortSession alone opens and closes it, and only it
//                 knows the buttons and the status line
//   the queue     the DeviceSession's lanes: the grid's tools and the reconnect's restore,
//                 the send line, live sending and the player, each a write per turn of the
//                 gate; each drops what waits when the port's session ends
//   the player    the DeviceSession's AnimationPlayer; the animation window drives it
//   the notice    one Notice per window (this one, the animation's, the session log's):
//                 refusals, errors and results, each also a note in the session log
//   the log       SessionLog, kept by SessionLogController, which hears every byte
//   the controls  TerminalControls, known to this window and the assembly alone; each
//                 feature is handed only the widgets it runs
//
// A click travels: the button's clicked() -> HandlerGate::submit with its cause (it waits
// there while another handler runs, which is why a click can wait) -> the handler calls
// the device layer -> PacedLink::SENDBYTE (spaced from the byte before it, told to the
// session log) -> the real link -> the wire. Bytes that come back wait in the link until
// the poll tick drains them into the receive box.

#include "device/commandsequences.h"
#include "device/valueentry.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "gate/portstate.h"
#include "window/notice.h"
#include "window/patterngrid.h"
#include "window/pollscheduler.h"
#include "window/receivebox.h"
#include "window/terminalcontrols.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace ledterm {

// The window `Terminal`: its controls from the control table, the designed buttons that
// drive the device, the value entry box, the grid and the receive box with their tick,
// and the close. Every handler goes through the gate, so each runs to its end before the
// next, also while it pauses. The port's buttons and the tools are features of their own.
class Terminal : public QWidget {
    Q_OBJECT
public:
    // model is the grid's picture, which the window's check boxes show; it outlives the window.
    Terminal(HandlerGate &gate, PacedLink &link, PortState &port, GridModel &model, QWidget *parent = nullptr);
    ~Terminal() override;

    // The program's icon, built into the window's library.
    static QString iconPath() { return QStringLiteral(":/icons/led-matrix-terminal.ico"); }

    const TerminalControls &controls() const { return m_controls; }
    // The grid's picture; the check boxes show it.
    GridModel &grid() { return m_model; }
    PollScheduler &poll() { return *m_poll; }
    // Where the window tells a refusal, an error or a result.
    Notice &notice() { return *m_notice; }
    // Starts the tick; once everything that listens is connected.
    void start();

    // Asked before a person ends the program (the desktop's ×, "Konec"): true lets the end
    // go on now; false when it asks the user first, and calls goOn once they let it go.
    using EndCheck = std::function<bool(std::function<void()> goOn)>;
    void setEndCheck(EndCheck check) { m_endCheck = std::move(check); }

signals:
    // Every byte the receive drain took, in order, a batch at a time.
    void bytesReceived(QByteArrayView bytes, ledterm::ArrivalTime at);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void connectHandlers();
    void onClick(QPushButton *button, std::function<void()> handler);
    void requestExit();
    void exitProgram();
    void runCloseSequence();

    HandlerGate &m_gate;
    PacedLink &m_link;
    PortState &m_port;
    TerminalControls m_controls;
    DeviceCommands m_commands;
    ValueEntry m_valueEntry;
    GridModel &m_model;
    PatternGrid *m_grid = nullptr;
    std::unique_ptr<ReceiveBox> m_receiveBox;
    PollScheduler *m_poll = nullptr;
    Notice *m_notice = nullptr;
    EndCheck m_endCheck;

    QString m_entrySeen; // the value entry's text when its handler last looked
    bool m_inCloseEvent = false;
};

} // namespace ledterm
