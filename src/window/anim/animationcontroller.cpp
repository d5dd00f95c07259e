#include "window/anim/animationcontroller.h"

#include "window/port/portsession.h"
#include "show/devicesession.h"
#include "window/secondwindow.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QUndoStack>

namespace ledterm {

AnimationController::AnimationController(QWidget *window, GridModel &grid, QMenu *gridMenu, const Uses &uses)
    : QObject(window)
    , m_mainWindow(window)
    , m_grid(grid)
    , m_port(uses.port)
    , m_undo(uses.undo)
    , m_gridUndo(uses.gridUndo)
    , m_gridEdit(uses.gridEdit)
    , m_pace(uses.pace)
    , m_orientation(uses.orientation)
    , m_document(new AnimationDocument(uses.undo, this))
    , m_session(uses.session)
    , m_player(uses.session.player())
{
    setObjectName(QStringLiteral("AnimationController"));

    auto *open = new QAction(QStringLiteral("Animace…"), this);
    open->setObjectName(QStringLiteral("animation"));
    open->setShortcut(openShortcut());
    window->addAction(open);
    gridMenu->addSeparator();
    gridMenu->addAction(open);
    connect(open, &QAction::triggered, this, &AnimationController::openWindow);

    // While the window is open every edit of the grid is the selected frame's, and so are
    // its undo and redo; the grid showing a frame is not.
    connect(&grid, &GridModel::changed, this, [this](const Pattern &, GridChange why) {
        if (m_following && why != GridChange::FrameSelected)
            m_document->setPattern(m_grid.pattern());
    });
    connect(m_document, &AnimationDocument::changed, this, &AnimationController::showSelectedInGrid);
    connect(m_document, &AnimationDocument::selectionChanged, this, &AnimationController::showSelectedInGrid);

    // A close runs after the write under way, and nothing of the player follows it.
    connect(&m_player, &AnimationPlayer::cutOff, this, [this](PortEnd reason) {
        if (!m_window)
            return;
        m_window->showMessage(Notice::Kind::Refusal,
                              reason == PortEnd::Closed ? QStringLiteral("Přehrávání skončilo: port byl zavřen.")
                              : reason == PortEnd::Reopened
                                  ? QStringLiteral("Přehrávání skončilo: port byl otevřen znovu.")
                                  : QStringLiteral("Přehrávání skončilo: spojení bylo přerušeno."));
    });
}

AnimationController::~AnimationController()
{
    delete m_window; // before the document it shows
    // The player outlives the window's features; nothing the window started plays on.
    m_session.stop(Lane::Player);
}

AnimationPlayer &AnimationController::player()
{
    return m_session.player();
}

AnimationWindow *AnimationController::window()
{
    if (!m_window) {
        m_window = new AnimationWindow(
            *m_document, m_session, m_port, [this] { return m_grid.pattern(); }, m_pace, m_mainWindow);
        // Its own undo keys: the main window's belong to the grid.
        QAction *undo = m_undo.createUndoAction(m_window, QStringLiteral("Zpět"));
        undo->setShortcut(QKeySequence::Undo);
        QAction *redo = m_undo.createRedoAction(m_window, QStringLiteral("Znovu"));
        redo->setShortcut(QKeySequence::Redo);
        m_window->addActions({undo, redo});
        if (const OrientationSetting *orientation = m_orientation)
            m_window->setModuleWay([orientation] { return orientation->way(); });
        connect(&m_window->notice(), &Notice::noted, this, &AnimationController::noted);
        connect(m_window, &AnimationWindow::previousFrameShown, this, &AnimationController::previousFrameShown);
        connect(m_window, &AnimationWindow::playStopped, this, &AnimationController::playStopped);
        m_window->installEventFilter(this);
        m_watched = m_window.data();
    }
    return m_window;
}

void AnimationController::openWindow()
{
    showBeside(window(), m_mainWindow, Beside::Below, 640);
}

bool AnimationController::mayEnd(std::function<void()> goOn)
{
    if (!m_window || !m_document->unsaved())
        return true;
    // The question stands beside what it asks about, and a failed save says why there.
    if (!m_window->isVisible())
        openWindow();
    return m_window->mayClose(std::move(goOn));
}

bool AnimationController::eventFilter(QObject *watched, QEvent *event)
{
    // Shown and hidden by the program (open, close), not the desktop's minimizing. Compared
    // as objects: the window's last hide comes while it is being destroyed.
    if (watched == m_watched && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            follow(true);
        else if (event->type() == QEvent::Hide)
            follow(false);
    }
    return QObject::eventFilter(watched, event);
}

void AnimationController::follow(bool on)
{
    if (on == m_following)
        return;
    // A click not yet a step stays on the history it was made for.
    m_gridEdit(QString(), [] {});
    if (!on) {
        m_following = false;
        m_gridUndo.setActive();
        return;
    }
    if (!m_opened) {
        // What the grid shows when the window first opens becomes the first frame.
        m_opened = true;
        m_document->setPattern(m_grid.pattern());
    } else {
        // The grid shows the selected frame again; what it showed comes back by its own undo.
        m_gridEdit(QStringLiteral("Otevřít animaci"),
                   [this] { m_grid.setPattern(m_document->animation().current().columns, GridChange::FrameSelected); });
    }
    m_following = true;
    m_undo.setActive();
}

void AnimationController::showSelectedInGrid()
{
    if (!m_following)
        return;
    m_grid.setPattern(m_document->animation().current().columns, GridChange::FrameSelected);
}

} // namespace ledterm
