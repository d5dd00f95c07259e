#pragma once

#include "device/deviceshadow.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "gate/pacesetting.h"
#include "serial/comlink.h"
#include "serial/portsuggestions.h"
#include "window/orientationsetting.h"
#include "window/terminal.h"

#include <QUndoStack>

#include <memory>

namespace ledterm {

class AnimationController;
class BlinkTimeout;
class GridMenu;
class PortCompleter;
class PortSession;
class Reconnect;
class SessionLogController;
class WindowGoneWatch;

// The one place that builds the program's window: the gate and the paced link over the
// real link, the window, and each feature given the few things it uses. Features listen
// to the window and the port session, never the other way round.
class Assembly {
public:
    explicit Assembly(ComLink &link);
    ~Assembly();

    Terminal &window() { return *m_window; }
    HandlerGate &gate() { return m_gate; }
    PacedLink &link() { return m_link; }
    PortSession &port() { return *m_port; }
    // What the device was last sent since the port opened.
    const DeviceShadow &shadow() const { return m_shadow; }
    // The grid's and the animation's edits, one history for both.
    QUndoStack &undo() { return m_undo; }
    // The pause after each byte the program's own tools send.
    PaceSetting &pace() { return m_pace; }
    // How the user's module is wired; what the grid sends goes through it.
    OrientationSetting &orientation() { return m_orientation; }
    GridMenu &grid() { return *m_grid; }
    SessionLogController &log() { return *m_log; }
    Reconnect &reconnect() { return *m_reconnect; }
    AnimationController &animation() { return *m_animation; }

    // Where the settings box's port suggestions come from (the system's ports by default).
    void setPortLister(PortLister lister);

private:
    PacedLink m_link;
    HandlerGate m_gate;
    DeviceShadow m_shadow;
    QUndoStack m_undo;
    PaceSetting m_pace;
    OrientationSetting m_orientation;
    GridModel m_gridModel; // the grid's picture, which outlives the window and its features
    std::unique_ptr<Terminal> m_window;
    PortSession *m_port = nullptr;
    GridMenu *m_grid = nullptr;
    SessionLogController *m_log = nullptr;
    AnimationController *m_animation = nullptr;
    PortCompleter *m_completer = nullptr;
    Reconnect *m_reconnect = nullptr;
    std::unique_ptr<WindowGoneWatch> m_goneWatch;
};

} // namespace ledterm
