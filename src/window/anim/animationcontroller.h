#pragma once

#include "show/orientationsetting.h"

#include "pattern/gridmodel.h"
#include "show/animationplayer.h"
#include "window/anim/animationwindow.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QUndoStack;

namespace ledterm {

class DeviceSession;
class PaceMenu;
class PortSession;

// The animation feature: opens its window from the grid's menu and a shortcut anywhere in
// the main window, keeps the selected frame and the grid the same picture while the window
// is open, and stops the player when the port closes or is lost. While the window is
// closed the grid is only the grid: its edits change no frame and are its own steps.
class AnimationController : public QObject {
    Q_OBJECT
public:
    struct Uses {
        // The session, whose player lane plays the frames (as it does without a window).
        DeviceSession &session;
        // What the player sends at, the menu the grid's and this window change it by.
        PaceMenu &pace;
        const PortSession &port;
        // The strip's history, which also holds the grid's edits of its frames while the
        // window is open; and the grid's own, which the grid's undo walks while it is closed.
        QUndoStack &undo;
        QUndoStack &gridUndo;
        // Runs work as one step of the grid's own history, called label.
        std::function<void(const QString &label, const std::function<void()> &work)> gridEdit;
        // How the module is wired, which the frames' code for a board follows.
        const OrientationSetting *orientation = nullptr;
    };
    // The window's shortcut belongs to window, the main window; its entry goes on gridMenu.
    // The selected frame and grid are the same picture.
    AnimationController(QWidget *window, GridModel &grid, QMenu *gridMenu, const Uses &uses);
    ~AnimationController() override;

    AnimationDocument &document() { return *m_document; }
    AnimationPlayer &player();
    // The animation's window, made on first use.
    AnimationWindow *window();
    // The animation's window if it has been made, else none.
    AnimationWindow *madeWindow() const { return m_window; }
    void openWindow();
    // True when the program may end now: no frames would be lost. Otherwise shows the
    // window, asks there whether to save them, and runs goOn once the user let it end.
    bool mayEnd(std::function<void()> goOn);
    // The frame the grid shows and edits, or -1 while the grid is on its own (the window
    // is closed).
    int shownFrame() const { return m_following ? m_document->animation().selected() : -1; }

    static QKeySequence openShortcut() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A); }

signals:
    // The animation window told the user this.
    void noted(const QString &text);
    // The window's "Zobrazit předchozí snímek": the cells the grid shows faintly.
    void previousFrameShown(const ledterm::Pattern &cells);
    // The window's "Zastavit" stopped a play, its last write through.
    void playStopped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSelectedInGrid();
    void follow(bool on);

    QWidget *m_mainWindow;
    GridModel &m_grid;
    const PortSession &m_port;
    QUndoStack &m_undo;
    QUndoStack &m_gridUndo;
    std::function<void(const QString &, const std::function<void()> &)> m_gridEdit;
    PaceMenu &m_pace;
    const OrientationSetting *m_orientation;
    AnimationDocument *m_document;
    DeviceSession &m_session;
    const AnimationPlayer &m_player;
    QPointer<AnimationWindow> m_window;
    const QObject *m_watched = nullptr; // the window, for its show and hide
    bool m_following = false;           // the strip follows the grid while the window is open
    bool m_opened = false;              // the window has shown once: its first frame is the grid's
};

} // namespace ledterm
