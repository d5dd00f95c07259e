#include "window/terminal.h"

#include "window/controls.h"
#include "window/terminalform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <utility>

namespace ledterm {

Terminal::Terminal(HandlerGate &gate, PacedLink &link, PortState &port, GridModel &model, QWidget *parent)
    : QWidget(parent)
    , m_gate(gate)
    , m_link(link)
    , m_port(port)
    , m_commands(link)
    , m_valueEntry(link)
    , m_model(model)
{
    setObjectName(QStringLiteral("Terminal"));
    setWindowTitle(QStringLiteral("PICAXE a MAX7219 – ovládání LED matice 8×8"));
    setWindowIcon(icon());
    setFixedSize(fixedSize());
    // A window of fixed size has nothing to maximize: no button that does nothing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    m_controls = buildTerminalForm(this);
    m_grid = new PatternGrid(m_model, m_controls.grid.cells, m_controls.grid.columnBoxes, this);
    m_receiveBox = std::make_unique<ReceiveBox>(m_link, m_controls.received);
    m_poll = new PollScheduler(this, m_gate, m_link, *m_receiveBox, *m_grid);
    // The designed window has no room to spare: the notice hangs under it, off the grid.
    m_notice = new Notice(this, Notice::Room::Outside);
    connectHandlers();
    m_controls.settings->setFocus();
}

Terminal::~Terminal() = default;

void Terminal::start()
{
    m_poll->start();
}

void Terminal::onClick(QPushButton *button, std::function<void()> handler)
{
    connect(button, &QPushButton::clicked, this, [this, button, handler = std::move(handler)] {
        m_gate.submit({HandlerCause::Kind::Button, button->text()}, handler);
    });
}

void Terminal::connectHandlers()
{
    const TerminalControls &c = m_controls;
    connect(c.exit, &QPushButton::clicked, this, &Terminal::requestExit);
    onClick(c.displayOn, [this] { m_commands.displayOn(); });
    onClick(c.displayOff, [this] { m_commands.displayOff(); });
    onClick(c.allLedsOff, [this] { m_commands.allLedsOff(); });
    onClick(c.clearGrid, [this] { m_model.clear(GridChange::Click); });

    // Qt's text box reports a change also when only a format changed (Enter in an empty
    // paragraph does, before it inserts the break): a change that leaves the text as the
    // handler last saw it is no change. The text is taken as the change left it, so a
    // handler that waits its turn reads what its own change made.
    connect(c.entry, &QPlainTextEdit::textChanged, this, [this] {
        QString text = m_controls.entry->toPlainText();
        if (text == m_entrySeen)
            return;
        m_entrySeen = text;
        m_gate.submit({HandlerCause::Kind::ValueEntry, QStringLiteral("ZADÁNÍ HODNOTY")},
                      [this, text] { m_valueEntry.textChanged(text); });
    });

    // A handler that waited behind another keeps its distance from the byte before it.
    connect(&m_gate, &HandlerGate::handlerStarting, this,
            [this](const HandlerCause &, bool queued) { m_link.spaceNextByte(queued); });
}

void Terminal::runCloseSequence()
{
    m_receiveBox->clear();
    m_port.close();
}

// The question comes at the click; the end itself waits its turn like any button's handler.
void Terminal::requestExit()
{
    if (m_endCheck && !m_endCheck([this] { requestExit(); }))
        return;
    m_gate.submit({HandlerCause::Kind::Button, m_controls.exit->text()}, [this] { exitProgram(); });
}

void Terminal::exitProgram()
{
    runCloseSequence();
    m_gate.end();
    m_poll->stop();
    // exit(), not quit(): quit() would first ask the window to close and so run the
    // close sequence a second time.
    QCoreApplication::exit(0);
}

void Terminal::closeEvent(QCloseEvent *event)
{
    if (m_gate.state() == HandlerGate::State::Ended) {
        event->accept();
        return;
    }
    // A person's close may be asked about first; the program's own close (once they let it
    // go, on a signal, for a window destroyed outright) goes on as it always did.
    if (event->spontaneous() && m_endCheck && !m_endCheck([this] { close(); })) {
        event->ignore();
        return;
    }
    m_inCloseEvent = true;
    m_gate.requestClose([this] {
        runCloseSequence();
        m_poll->stop();
        // A close that waited its turn asks again; this time the window goes.
        if (!m_inCloseEvent)
            close();
    });
    m_inCloseEvent = false;
    if (m_gate.state() == HandlerGate::State::Ended)
        event->accept();
    else
        event->ignore();
}

} // namespace ledterm
