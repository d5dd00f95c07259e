#include "window/log/sessionlogcontroller.h"

#include "window/secondwindow.h"

#include "window/port/portsession.h"
#include "window/log/textfile.h"

#include "device/commandsequences.h"
#include "monitor/sessionlog.h"
#include "window/notice.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

#include <vector>

namespace ledterm {
SessionLogController::SessionLogController(QWidget *window, QPlainTextEdit *receiveBox, Notice &notice,
                                           DeviceSession &session, const PortSession &port)
    : QObject(window)
    , m_mainWindow(window)
    , m_receiveBox(receiveBox)
    , m_notice(notice)
    , m_session(session)
    , m_gate(session.gate())
    , m_port(port)
    , m_shadow(session.shadow())
    , m_log(new SessionLog(this))
    , m_queue(&session.sendLineLane())
    , m_chooseFile(&SessionLogWindow::askForSaveFile)
{
    HandlerGate &gate = session.gate();
    PacedLink &link = session.link();
    setObjectName(QStringLiteral("SessionLogController"));

    // The send line's lane tells its window; the grid's lanes tell theirs.
    connect(&session, &DeviceSession::laneStarted, this, [this](Lane lane) {
        if (lane == Lane::SendLine)
            this->window()->setSending(true);
    });
    connect(&session, &DeviceSession::laneProgress, this, [this](Lane lane, qsizetype sent, qsizetype total) {
        // While the run waits for the data to an open address, the notice says that; a
        // count (the first, or of a line queued behind) would hide why nothing goes.
        if (lane == Lane::SendLine && m_window && !m_queue->run().heldBy())
            m_window->showProgress(sent, total);
    });
    connect(&session, &DeviceSession::laneFinished, this, [this](Lane lane, bool stopped) {
        if (lane == Lane::SendLine)
            showEnd(stopped);
    });
    connect(&session, &DeviceSession::laneRefused, this, [this](Lane lane, const QString &text) {
        if (lane == Lane::SendLine)
            this->window()->tell(Notice::Kind::Refusal, text);
    });
    // Each write is a turn of its own, and the log reads it as one: pairs, address first,
    // unless the line was a lone byte that may be the data to a hand-typed address.
    connect(&session, &DeviceSession::laneWriteStarting, m_log, [this](Lane lane, const Write &write) {
        if (lane == Lane::SendLine)
            m_log->handlerStarts(write.keepsUserPairs);
    });
    connect(&session, &DeviceSession::laneHeld, this, [this](Lane lane, std::optional<quint8> address) {
        if (lane == Lane::SendLine)
            showHeld(address);
    });

    connect(&port, &PortSession::opened, m_log, &SessionLog::portOpened);
    connect(&port, &PortSession::openFailed, m_log, &SessionLog::portOpenFailed);
    connect(&port, &PortSession::closed, m_log, &SessionLog::portClosed);
    connect(&port, &PortSession::lost, m_log, &SessionLog::portLost);
    connect(&link, &PacedLink::byteSent, m_log, [this, &link](quint8 value) {
        m_log->byteSent(value, m_gate.cause().label, m_port.isOpen(), link.sentAt());
    });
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

    QPlainTextEdit *box = receiveBox;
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
    // The lane outlives the window: what waits on it goes with the window that sent it.
    QObject::disconnect(&m_session, nullptr, this, nullptr);
    QObject::disconnect(&m_session, nullptr, m_log, nullptr);
    m_session.drop(Lane::SendLine);
    delete m_window; // before the log it shows
}

QMenu *SessionLogController::receiveBoxMenu(const QPoint &at)
{
    QPlainTextEdit *box = m_receiveBox;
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
        connect(m_window, &SessionLogWindow::stopRequested, this, [this] { m_session.stop(Lane::SendLine); });
        connect(m_window, &SessionLogWindow::noted, m_log, &SessionLog::note);
    }
    return m_window;
}

void SessionLogController::openWindow()
{
    showBeside(window(), m_mainWindow, Beside::Right);
}

void SessionLogController::setFileChooser(SessionLogWindow::FileChooser chooser)
{
    m_chooseFile = std::move(chooser);
    if (m_window)
        m_window->setFileChooser(m_chooseFile);
}

void SessionLogController::saveReceivedText()
{
    const QString path = m_chooseFile(m_mainWindow, QStringLiteral("Uložit přijatý text"),
                                      QStringLiteral("prijaty-text.txt"));
    if (path.isEmpty())
        return;
    // Told where it was asked for, in the main window.
    if (const auto problem = saveTextFile(path, m_receiveBox->toPlainText()))
        m_notice.show(Notice::Kind::Error,
                      QStringLiteral("Přijatý text nelze uložit do „%1“: %2").arg(path, problem->reason()),
                      problem->detail);
    else
        m_notice.show(Notice::Kind::Result, QStringLiteral("Přijatý text uložen do „%1“.").arg(path));
}

void SessionLogController::send(const QByteArray &bytes)
{
    // A line sent while another goes waits behind it.
    m_session.sendLine(bytes);
}

void SessionLogController::showHeld(std::optional<quint8> address)
{
    if (!m_window)
        return;
    if (address)
        m_window->tell(
            Notice::Kind::Refusal,
            QStringLiteral("Odesílání čeká: čeká se na data k adrese %1 (zadejte je v poli hodnoty).").arg(*address));
    else
        m_window->showProgress(m_queue->sentBytes(), m_queue->totalBytes());
}

void SessionLogController::showEnd(bool stopped)
{
    if (!m_window)
        return;
    m_window->setSending(false);
    const QString count = SessionLogWindow::progressText(m_queue->sentBytes(), m_queue->totalBytes());
    if (stopped) {
        m_window->tell(Notice::Kind::Result, QStringLiteral("Zastaveno: ") + count + u'.');
        return;
    }
    // The device takes the next byte, whoever sends it, as that address's data; a line
    // sent next waits for it.
    const QString said = count.left(1).toUpper() + count.mid(1);
    if (const std::optional<quint8> address = m_shadow.waitingAddress())
        m_window->tell(Notice::Kind::Result,
                       said + QStringLiteral("; řádek skončil adresou: čeká se na data k adrese %1.").arg(*address));
    else // the end said as such, not left as the last count; the bytes are in the log already
        m_window->tell(Notice::Kind::Progress, said + u'.');
}

} // namespace ledterm
