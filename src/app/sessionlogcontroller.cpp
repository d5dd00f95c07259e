#include "sessionlogcontroller.h"

#include "terminal.h"
#include "textfile.h"

#include "device/commandsequences.h"
#include "monitor/sessionlog.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

#include <vector>

namespace ledterm {
namespace {

// The value entry sends one byte per entry, and the user makes the pairs; every other
// handler sends its own pairs, address first.
const QString valueEntryCause = QStringLiteral("ZADÁNÍ HODNOTY");

} // namespace

SessionLogController::SessionLogController(Terminal &terminal)
    : QObject(&terminal)
    , m_terminal(terminal)
    , m_log(new SessionLog(this))
    , m_chooseFile(&SessionLogWindow::askForSaveFile)
{
    setObjectName(QStringLiteral("SessionLogController"));

    connect(&terminal, &Terminal::portOpened, m_log, &SessionLog::portOpened);
    connect(&terminal, &Terminal::portOpenFailed, m_log, &SessionLog::portOpenFailed);
    connect(&terminal, &Terminal::portClosed, m_log, &SessionLog::portClosed);
    connect(&terminal, &Terminal::portLost, m_log, &SessionLog::portLost);
    connect(&terminal, &Terminal::bytesReceived, m_log, &SessionLog::bytesReceived);
    connect(&terminal.link(), &WindowLink::byteSent, m_log,
            [this](quint8 value) { m_log->byteSent(value, m_terminal.gate().cause()); });
    connect(&terminal.gate(), &HandlerGate::handlerStarting, m_log, [this](const QString &cause, bool) {
        // The send line says for itself whether its bytes are meant as pairs.
        if (cause != SessionLogWindow::sendCaption())
            m_log->handlerStarts(cause != valueEntryCause);
    });

    m_openAction = new QAction(QStringLiteral("Záznam komunikace…"), &terminal);
    m_openAction->setShortcut(openShortcut());
    m_openAction->setShortcutContext(Qt::WindowShortcut);
    terminal.addAction(m_openAction);
    connect(m_openAction, &QAction::triggered, this, &SessionLogController::openWindow);

    QPlainTextEdit *box = terminal.controls().received;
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
    QPlainTextEdit *box = m_terminal.controls().received;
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
        m_window = new SessionLogWindow(*m_log, &m_terminal);
        m_window->setFileChooser(m_chooseFile);
        connect(m_window, &SessionLogWindow::sendRequested, this, &SessionLogController::send);
    }
    return m_window;
}

void SessionLogController::openWindow()
{
    SessionLogWindow *w = window();
    if (!w->isVisible()) {
        const QRect main = m_terminal.frameGeometry();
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
    const QString path = m_chooseFile(&m_terminal, QStringLiteral("Uložit přijatý text"), QStringLiteral("prijaty-text.txt"));
    if (path.isEmpty())
        return;
    // The main window has no place for it: the log window says it, and stays open.
    if (const auto problem = saveTextFile(path, m_terminal.controls().received->toPlainText())) {
        openWindow();
        m_window->showMessage(QStringLiteral("Přijatý text nelze uložit do „%1“: %2").arg(path, problem->reason()), problem->detail);
    }
}

void SessionLogController::send(const QByteArray &bytes)
{
    std::vector<SentByte> sequence;
    for (char b : bytes)
        sequence.push_back({qint16(quint8(b)), sequencePauseMs});
    m_terminal.gate().submit(SessionLogWindow::sendCaption(), [this, sequence = std::move(sequence)] {
        // A lone byte may be the data to an address typed into the value entry box.
        m_log->handlerStarts(sequence.size() > 1);
        playSequence(m_terminal.link(), sequence);
    });
}

} // namespace ledterm
