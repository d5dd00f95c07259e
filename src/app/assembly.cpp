#include "app/assembly.h"

#include "app/blinktimeout.h"
#include "app/windowgonewatch.h"
#include "module/virtualcomlink.h"
#include "monitor/sessionlog.h"
#include "window/anim/animationcontroller.h"
#include "window/anim/animationwindow.h"
#include "window/grid/gridmenu.h"
#include "window/help/helpwindow.h"
#include "window/log/sessionlogcontroller.h"
#include "window/log/sessionlogwindow.h"
#include "window/pace/pacemenu.h"
#include "window/port/portcompleter.h"
#include "window/port/portsession.h"
#include "window/port/reconnect.h"
#include "window/secondwindow.h"
#include "window/virtual/modulewindow.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace ledterm {

Assembly::Assembly(ComLink &link)
    : m_session(link)
    , m_window(std::make_unique<Terminal>(m_session.gate(), m_session.link(), m_session.port(), m_gridModel))
{
    Terminal &w = *m_window;
    const TerminalControls &c = w.controls();
    HandlerGate &gate = m_session.gate();
    m_port = new PortSession(gate, m_session.port(), {c.settings, c.status, c.openPort, c.closePort, c.changePort}, &w);
    // The designed open resets the poll timer's interval, which restarts it.
    QObject::connect(m_port, &PortSession::openAttempted, &w, [&w] { w.poll().restart(); });
    for (QUndoStack *stack : {&m_undo, &m_animationUndo}) {
        stack->setUndoLimit(1000);
        m_undoGroup.addStack(stack);
    }
    m_undo.setActive();
    m_paceMenu = new PaceMenu(&w, {pace(), *m_port, w.notice()});
    m_grid = new GridMenu(&w, {w.notice(), w.grid(), c.grid, m_session, *m_port, m_undoGroup, *m_paceMenu});
    m_log = new SessionLogController(&w, c.received, w.notice(), m_session, *m_port);
    QObject::connect(m_grid, &GridMenu::sendingWith, &m_log->log(), [this](ModuleWay way) {
        m_log->log().note(QStringLiteral("natočení modulu: ") + moduleWayCaption(way));
    });
    // The log hears the receive drain itself, each run of bytes with when it came.
    w.receiveBox().setReceivedListener(
        [log = &m_log->log()](QByteArrayView bytes, ArrivalTime at) { log->bytesReceived(bytes, at); });
    // What the windows tell the user goes into the log too.
    QObject::connect(&w.notice(), &Notice::noted, &m_log->log(), &SessionLog::note);
    m_reconnect = new Reconnect(*m_port, c.status, &w);
    // A device that came back is shown what the grid's menu would send it.
    QObject::connect(m_reconnect, &Reconnect::restoreDisplay, m_grid, &GridMenu::restoreDisplay);
    // The window shows the pace and changes it through the same menu as the grid.
    m_animation = new AnimationController(
        &w, w.grid(), m_grid->menu(),
        {m_session, *m_paceMenu, *m_port, m_animationUndo, m_undo,
         // Not once the grid's features are gone, as the windows close at the end.
         [grid = QPointer<GridMenu>(m_grid)](const QString &label, const std::function<void()> &work) {
             if (grid)
                 grid->editStep(label, work);
         },
         &orientation()});
    // The frame before the selected one shows faintly behind the grid's cells.
    QObject::connect(m_animation, &AnimationController::previousFrameShown, m_grid, &GridMenu::showPreviousFrame);
    // A step of the grid is undone on the frame it was made on.
    m_grid->setStepPlace([this] { return m_animation->shownFrame(); },
                         [this](int frame) { m_animation->document().select(frame); });
    QObject::connect(m_animation, &AnimationController::noted, &m_log->log(), &SessionLog::note);
    // A stopped play leaves one of its frames on the module: live sending puts the grid back.
    QObject::connect(m_animation, &AnimationController::playStopped, &m_session.live(), &LiveSender::patternChanged);
    // An animated picture becomes the strip, each frame with its own delay.
    QObject::connect(m_grid, &GridMenu::framesImported, m_animation, [this](const Frames &frames) {
        m_animation->openWindow(); // the strip follows the grid from here on
        m_animation->document().replace(QStringLiteral("Otevřít obrázek"), frames);
    });
    // Frames not saved are asked about before the program ends.
    w.setEndCheck([this](std::function<void()> goOn) { return m_animation->mayEnd(std::move(goOn)); });
    addHelp();
    m_goneWatch = std::make_unique<WindowGoneWatch>(&w);
    new BlinkTimeout(10000, &w);
    m_completer = new PortCompleter(c.settings, systemPorts);
    w.start();
}

Assembly::~Assembly()
{
    m_goneWatch.reset();
    m_window.reset(); // its features with it, before the gate and the link they use
}

// F1 anywhere: the menus and keys of every window, as their actions are when it opens.
void Assembly::addHelp()
{
    Terminal &w = *m_window;
    auto *key = new QAction(QStringLiteral("Nápověda: nabídky a klávesy"), &w);
    key->setObjectName(QStringLiteral("help"));
    key->setShortcut(QKeySequence::HelpContents);
    key->setShortcutContext(Qt::ApplicationShortcut);
    w.addAction(key);
    // The window is made at the first F1: it reads the actions each time it shows anyway.
    QObject::connect(key, &QAction::triggered, &w, [this, &w, help = QPointer<HelpWindow>()]() mutable {
        if (!help) {
            help = new HelpWindow(&w);
            help->addWindow([&w] { return &w; });
            help->addMenu(QStringLiteral("Mřížka (pravé tlačítko)"), m_grid->menu());
            help->addMenu(QStringLiteral("Okno příjmu (pravé tlačítko)"), [this] { return m_log->receiveBoxMenu({}); });
            help->addMenu(QStringLiteral("Stavový řádek (pravé tlačítko)"), [this] { return m_reconnect->makeMenu(); });
            help->addWindow([this]() -> QWidget * { return m_animation->madeWindow(); });
            help->addWindow([this]() -> QWidget * { return m_log->madeWindow(); });
        }
        help->refresh(); // also when it is open already
        showBeside(help, &w, Beside::Right, 480);
    });
}

void Assembly::setPortLister(PortLister lister)
{
    if (m_offersModule)
        lister = [lister = std::move(lister)] { return withVirtualModule(lister()); };
    m_completer->setLister(std::move(lister));
}

void Assembly::addVirtualModule(VirtualComLink &module)
{
    m_offersModule = true;
    setPortLister(systemPorts);
    // Its window is made when its port first opens: most runs never open it.
    QObject::connect(
        m_port, &PortSession::opened, m_window.get(),
        [main = m_window.get(), &module, window = QPointer<ModuleWindow>()](const QString &settingsText) mutable {
            if (!namesVirtualModule(settingsText.toLocal8Bit()))
                return;
            if (!window) {
                window = new ModuleWindow(main);
                window->showModule(module.module());
                QObject::connect(&module, &VirtualComLink::moduleChanged, window, &ModuleWindow::showModule);
            }
            window->showBesideMain();
        });
}

} // namespace ledterm
