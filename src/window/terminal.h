#pragma once

// The program's one window. docs/architecture.md is the map of the house: which class owns
// what, and the ways a click and a received byte travel.

#include "device/commandsequences.h"
#include "device/valueentry.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "gate/portstate.h"
#include "window/controls.h"
#include "window/notice.h"
#include "window/patterngrid.h"
#include "window/pollscheduler.h"
#include "window/programicon.h"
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

    // The program's icon (programicon.h).
    static QIcon icon() { return programIcon(); }
    // The designed window's size, which it keeps.
    static QSize fixedSize() { return {clientWidthTwips / twipsPerPixel, clientHeightTwips / twipsPerPixel}; }
    static QPoint designedPosition() { return {designedLeftTwips / twipsPerPixel, designedTopTwips / twipsPerPixel}; }

    const TerminalControls &controls() const { return m_controls; }
    // The grid's picture; the check boxes show it.
    GridModel &grid() { return m_model; }
    PollScheduler &poll() { return *m_poll; }
    // The receive box, whose drain the session log hears.
    ReceiveBox &receiveBox() { return *m_receiveBox; }
    // Where the window tells a refusal, an error or a result.
    Notice &notice() { return *m_notice; }
    // Starts the tick; once everything that listens is connected.
    void start();

    // Asked before a person ends the program (the desktop's ×, "Konec"): true lets the end
    // go on now; false when it asks the user first, and calls goOn once they let it go.
    using EndCheck = std::function<bool(std::function<void()> goOn)>;
    void setEndCheck(EndCheck check) { m_endCheck = std::move(check); }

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
