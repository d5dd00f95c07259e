#include "window/log/sessionlogcontroller.h"

#include "window/port/portsession.h"
#include "window/log/textfile.h"

#include "device/commandsequences.h"
#include "monitor/sessionlog.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

#include <vector>

namespace ledterm {
SessionLogController::SessionLogController(QWidget *window, const TerminalControls &controls, HandlerGate &gate,
                                           PacedLink &link, const PortSession &port)
    : QObject(window)
    , m_mainWindow(window)
    , m_controls(controls)
    , m_gate(gate)
    , m_link(link)
    , m_log(new SessionLog(this))
    , m_chooseFile(&SessionLogWindow::askForSaveFile)
{
    setObjectName(QStringLiteral("SessionLogController"));

    connect(&port, &PortSession::opened, m_log, &SessionLog::portOpened);
    connect(&port, &PortSession::openFailed, m_log, &SessionLog::portOpenFailed);
    connect(&port, &PortSession::closed, m_log, &SessionLog::portClosed);
    connect(&port, &PortSession::lost, m_log, &SessionLog::portLost);
    connect(&link, &PacedLink::byteSent, m_log, [this](quint8 value) { m_log->byteSent(value, m_gate.cause().label); });
    connect(&gate, &HandlerGate::handlerStarting, m_log, [this](const HandlerCause &cause, bool) {
        // The value entry sends one byte per entry, and the user makes the pairs; every
        // other handler sends its own pairs, address first. The send line says for itself
        // whether its bytes are meant as pairs.
        if (cause.kind != HandlerCause::Kind::SendLine)
            m_log->handlerStarts(cause.kind != HandlerCause::Kind::ValueEntry);
    });

    m_openAction = new QAction(QStringLiteral("Záznam komunikace…"), window);
    m_openAction->setShortcut(openShortcut());
    m_openAction->setShortcutContext(Qt::WindowShortcut);
    window->addAction(m_openAction);
    connect(m_openAction, &QAction::triggered, this, &SessionLogController::openWindow);

    QPlainTextEdit *box = controls.received;
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &at) {
        // A popup, not exec(): no event loop of its own inside whatever runs.
        QMenu *menu = receiveBoxMenu(at);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(box->viewport()->mapToGlobal(at));
    });
}

SessionLogController::~SessionLogController()
{
    delete m_window; // before the log it shows
}

QMenu *SessionLogController::receiveBoxMenu(const QPoint &at)
{
    QPlainTextEdit *box = m_controls.received;
    QMenu *menu = box->createStandardContextMenu(at);
    menu->setObjectName(QStringLiteral("receiveBoxMenu"));
    menu->addSeparator();
    QAction *save = menu->addAction(QStringLiteral("Uložit přijatý text…"));
    connect(save, &QAction::triggered, this, &SessionLogController::saveReceivedText);
    QAction *clear = menu->addAction(QStringLiteral("Vymazat"));
    clear->setEnabled(!box->document()->isEmpty());
    connect(clear, &QAction::triggered, box, &QPlainTextEdit::clear);
    menu->addAction(m_openAction);
    return menu;
}

SessionLogWindow *SessionLogController::window()
{
    if (!m_window) {
        // A window of its own beside the main one, gone with it.
        m_window = new SessionLogWindow(*m_log, m_mainWindow);
        m_window->setFileChooser(m_chooseFile);
        connect(m_window, &SessionLogWindow::sendRequested, this, &SessionLogController::send);
    }
    return m_window;
}

void SessionLogController::openWindow()
{
    SessionLogWindow *w = window();
    if (!w->isVisible()) {
        const QRect main = m_mainWindow->frameGeometry();
        w->move(main.right() + 8, main.top());
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void SessionLogController::setFileChooser(SessionLogWindow::FileChooser chooser)
{
    m_chooseFile = std::move(chooser);
    if (m_window)
        m_window->setFileChooser(m_chooseFile);
}

void SessionLogController::saveReceivedText()
{
    const QString path = m_chooseFile(m_mainWindow, QStringLiteral("Uložit přijatý text"), QStringLiteral("prijaty-text.txt"));
    if (path.isEmpty())
        return;
    // The main window has no place for it: the log window says it, and stays open.
    if (const auto problem = saveTextFile(path, m_controls.received->toPlainText())) {
        openWindow();
        m_window->showMessage(QStringLiteral("Přijatý text nelze uložit do „%1“: %2").arg(path, problem->reason()), problem->detail);
    }
}

void SessionLogController::send(const QByteArray &bytes)
{
    std::vector<SentByte> sequence;
    for (char b : bytes)
        sequence.push_back({qint16(quint8(b)), sequencePauseMs});
    m_gate.submit({HandlerCause::Kind::SendLine, SessionLogWindow::sendCaption()}, [this, sequence = std::move(sequence)] {
        // A lone byte may be the data to an address typed into the value entry box.
        m_log->handlerStarts(sequence.size() > 1);
        playSequence(m_link, sequence);
    });
}

} // namespace ledterm
