#include "window/port/portsession.h"

#include "serial/portcontrol.h"
#include "window/port/openedsettings.h"
#include "window/port/portstatus.h"
#include "window/port/statusline.h"

#include <QLineEdit>
#include <QPushButton>

namespace ledterm {

PortSession::PortSession(HandlerGate &gate, PacedLink &link, const TerminalControls &controls, QObject *parent)
    : QObject(parent)
    , m_gate(gate)
    , m_link(link)
    , m_controls(controls)
    , m_status(new StatusLine(controls.status))
{
    setObjectName(QStringLiteral("PortSession"));
    const auto onClick = [this](QPushButton *button, void (PortSession::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, button, handler] {
            m_gate.submit({HandlerCause::Kind::Button, button->text()}, [this, handler] { (this->*handler)(); });
        });
    };
    onClick(controls.openPort, &PortSession::open);
    onClick(controls.closePort, &PortSession::close);
    onClick(controls.changePort, &PortSession::close);

    // Not a handler of the user's: the status line tells the truth at once, also while
    // a sequence pauses (its remaining bytes go nowhere and its pauses run out).
    connect(&m_link, &ComLink::linkLost, this, [this] {
        m_gate.notify([this] {
            m_status->show(m_openedText, QString::fromUtf16(lostSuffix));
            setOpen(false);
            emit lost(m_openedText);
        });
    });
}

void PortSession::openText(const QString &settingsText, const HandlerCause &cause)
{
    m_gate.submit(cause, [this, settingsText] { openWith(settingsText); });
}

void PortSession::showStatus(const QString &settingsText, const QString &verdict)
{
    m_status->show(settingsText, verdict);
}

void PortSession::open()
{
    openWith(m_controls.settings->text());
}

void PortSession::openWith(const QString &settingsText)
{
    // Whatever comes of it, the port that was open is closed first.
    emit aboutToOpen();
    m_openedText = settingsText;
    const OpenOutcome outcome = openPort(m_link, m_openedText);
    m_status->show(m_openedText, openVerdict(outcome));
    if (outcome.ok()) {
        rememberOpenedSettings(m_openedText);
        setOpen(true);
        emit opened(m_openedText);
    } else {
        // An open, failed or not, first closes the port that was open.
        setOpen(false);
        emit openFailed(m_openedText, describeOpenFailure(outcome));
    }
    emit openAttempted();
}

void PortSession::close()
{
    const QString text = m_controls.settings->text();
    closeLink(m_link);
    m_status->show(text, QString::fromUtf16(closedSuffix));
    setOpen(false);
    emit closed(text);
}

void PortSession::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    emit openChanged(open);
}

} // namespace ledterm
