#pragma once

#include "device/deviceshadow.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "serial/comlink.h"
#include "serial/portsuggestions.h"
#include "show/devicesession.h"
#include "show/orientationsetting.h"
#include "show/pacesetting.h"
#include "window/terminal.h"

#include <QUndoGroup>
#include <QUndoStack>

#include <memory>

namespace ledterm {

class AnimationController;
class BlinkTimeout;
class GridMenu;
class PaceMenu;
class PortCompleter;
class PortSession;
class Reconnect;
class SessionLogController;
class VirtualComLink;
class WindowGoneWatch;

// The one place that builds the program's window: the sending stack over the real link
// (DeviceSession), the window, and each feature given the few things it uses. Features listen
// to the window and the port session, never the other way round (docs/architecture.md maps
// who owns what).
class Assembly {
public:
    explicit Assembly(ComLink &link);
    ~Assembly();

    Terminal &window() { return *m_window; }
    DeviceSession &session() { return m_session; }
    HandlerGate &gate() { return m_session.gate(); }
    PacedLink &link() { return m_session.link(); }
    PortSession &port() { return *m_port; }
    // What the device was last sent since the port opened.
    const DeviceShadow &shadow() const { return m_session.shadow(); }
    // The history the grid's undo walks now: the grid's own, or the animation's (its strip
    // and the grid's edits of its frames) while the animation window is open.
    QUndoStack &undo() { return *m_undoGroup.activeStack(); }
    // The pause after each byte the program's own tools send.
    PaceSetting &pace() { return m_session.pace(); }
    // How the user's module is wired; what the grid sends goes through it.
    OrientationSetting &orientation() { return m_session.orientation(); }
    // The session's lane the grid's tools' writes take.
    const WriteQueue &tools() const { return m_session.tools(); }
    GridMenu &grid() { return *m_grid; }
    // "Tempo odesílání", the grid's submenu and the animation window's pace button.
    PaceMenu &paceMenu() { return *m_paceMenu; }
    SessionLogController &log() { return *m_log; }
    Reconnect &reconnect() { return *m_reconnect; }
    AnimationController &animation() { return *m_animation; }

    // Where the settings box's port suggestions come from (the system's ports by default).
    void setPortLister(PortLister lister);
    // The link also opens this virtual module (a ChosenComLink over it): the suggestions
    // offer it after the ports, and its window shows whenever its port opens.
    void addVirtualModule(VirtualComLink &module);

private:
    void addHelp();

    DeviceSession m_session;
    QUndoGroup m_undoGroup;
    QUndoStack m_undo;          // the grid's edits while it is only the grid
    QUndoStack m_animationUndo; // the strip's, and the grid's edits of its frames
    GridModel m_gridModel;      // the grid's picture, which outlives the window and its features
    std::unique_ptr<Terminal> m_window;
    PortSession *m_port = nullptr;
    GridMenu *m_grid = nullptr;
    PaceMenu *m_paceMenu = nullptr;
    SessionLogController *m_log = nullptr;
    AnimationController *m_animation = nullptr;
    PortCompleter *m_completer = nullptr;
    Reconnect *m_reconnect = nullptr;
    bool m_offersModule = false;
    std::unique_ptr<WindowGoneWatch> m_goneWatch;
};

} // namespace ledterm
