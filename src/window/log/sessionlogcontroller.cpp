#include "window/log/sessionlogcontroller.h"

#include "window/port/portsession.h"
#include "window/log/textfile.h"

#include "device/commandsequences.h"
#include "monitor/sessionlog.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

#include <vector>

namespace ledterm {
SessionLogController::SessionLogController(QWidget *window, const TerminalControls &controls, HandlerGate &gate,
                                           PacedLink &link, const PortSession &port, const DeviceShadow &shadow,
                                           const PaceSetting &pace)
    : QObject(window)
    , m_mainWindow(window)
    , m_controls(controls)
    , m_gate(gate)
    , m_link(link)
    , m_port(port)
    , m_log(new SessionLog(this))
    , m_run(new PairRun(gate, link, shadow, pace, {HandlerCause::Kind::SendLine, SessionLogWindow::sendCaption()}, this))
    , m_chooseFile(&SessionLogWindow::askForSaveFile)
{
    setObjectName(QStringLiteral("SessionLogController"));

    // What the line still had to send was meant for the port that was open.
    connect(&port, &PortSession::closed, this, &SessionLogController::dropLine);
    connect(&port, &PortSession::lost, this, &SessionLogController::dropLine);
    // An open, failed or not, first closes the port that was open.
    connect(&port, &PortSession::aboutToOpen, this, &SessionLogController::dropLine);
    connect(m_run, &PairRun::progress, this, [this](qsizetype sent, qsizetype) {
        if (m_window)
            m_window->showProgress(sent, m_total);
    });
    connect(m_run, &PairRun::finished, this, [this](bool stopped) {
        m_writes.clear();
        if (m_window) {
            m_window->setSending(false);
            if (stopped) {
                m_window->showProgress(m_run->sentBytes(), m_total);
                m_window->showMessage(QStringLiteral("Zastaveno: ") + m_window->message()->text() + u'.');
            }
        }
        // A line sent while the stop waited for the write under way is a line of its own.
        if (!m_afterStop.empty()) {
            m_writes = std::exchange(m_afterStop, {});
            const qsizetype total = std::exchange(m_afterStopBytes, 0);
            // After the handler that reported the stop, not inside it.
            QMetaObject::invokeMethod(this, [this, total] { startRun(total); }, Qt::QueuedConnection);
        }
    });
    connect(m_run, &PairRun::held, this, &SessionLogController::showHeld);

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
        connect(m_window, &SessionLogWindow::stopRequested, m_run, &PairRun::stop);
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
    if (!m_port.isOpen()) {
        window()->showMessage(QStringLiteral("Port není otevřen, nic neodešlo."));
        return;
    }
    // A lone byte may be the data to an address typed into the value entry box; more go
    // as pairs, address first, and wait while the user's own pair is incomplete.
    const bool pairs = bytes.size() > 1;
    std::deque<LineWrite> &queue = m_run->stopping() ? m_afterStop : m_writes;
    for (qsizetype i = 0; i < bytes.size(); i += pairs ? 2 : 1) {
        PairRun::Step step{quint8(bytes[i])};
        if (pairs && i + 1 < bytes.size())
            step.push_back(quint8(bytes[i + 1]));
        queue.push_back({std::move(step), pairs});
    }
    if (m_run->stopping()) {
        m_afterStopBytes += bytes.size();
        return;
    }
    // A line sent while another goes waits behind it.
    if (m_run->running()) {
        m_total += bytes.size();
        window()->showProgress(m_run->sentBytes(), m_total);
        return;
    }
    startRun(bytes.size());
}

void SessionLogController::startRun(qsizetype total)
{
    if (m_writes.empty() || !m_port.isOpen()) {
        m_writes.clear();
        return;
    }
    m_total = total;
    m_run->start([this]() -> std::optional<PairRun::Step> {
        if (m_writes.empty())
            return std::nullopt;
        LineWrite write = std::move(m_writes.front());
        m_writes.pop_front();
        // Each write is a turn of its own, and the log reads it as one; whether it waits
        // for the user's pair is its own line's say.
        m_log->handlerStarts(write.pairs);
        m_run->setKeepsUserPairs(write.pairs);
        return std::move(write.step);
    }, PairRun::Ending::WhenEmpty, m_total);
    window()->setSending(true);
    window()->showProgress(0, m_total);
}

void SessionLogController::dropLine()
{
    m_afterStop.clear();
    m_afterStopBytes = 0;
    m_run->stop();
}

void SessionLogController::showHeld(std::optional<quint8> address)
{
    if (!m_window)
        return;
    if (address)
        m_window->showMessage(QStringLiteral("Odesílání čeká: čeká se na data k adrese %1 (zadejte je v poli hodnoty).").arg(*address));
    else
        m_window->showProgress(m_run->sentBytes(), m_total);
}

} // namespace ledterm
