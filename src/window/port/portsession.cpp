/*
 * Runs every open and close of the port through the gate and tells what came of it, first in the
 * status line and then by signal. Button presses and opens by the program meet in openWith, so
 * both give the same verdicts and signals. A port that ends by being lost is reported by the
 * PortState instead, and that path only updates the status line and passes the news on.
 */
#include "window/port/portsession.h"

#include "serial/serialsettings.h"

#include "files/openedsettings.h"
#include "words/portstatus.h"
#include "window/port/statusline.h"

#include <QLineEdit>
#include <QPushButton>

namespace ledterm {

PortSession::PortSession(HandlerGate &gate, PortState &state, const PortControls &controls, QObject *parent)
    : QObject(parent)
    , m_gate(gate)
    , m_state(state)
    , m_controls(controls)
    , m_status(new StatusLine(controls.status))
{
    setObjectName(QStringLiteral("PortSession"));
    showWholeOnHover(controls.settings);
    const auto onClick = [this](QPushButton *button, void (PortSession::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, button, handler] {
            m_gate.submit({HandlerCause::Kind::Button, button->text()}, [this, handler] { (this->*handler)(); });
            emit userAsked();
        });
    };
    onClick(controls.open, &PortSession::open);
    onClick(controls.close, &PortSession::close);
    onClick(controls.change, &PortSession::close);

    connect(&m_state, &PortState::ended, this, [this](PortEnd reason, const QString &text) {
        // An end for another reason is ignored here: close() writes its own status text.
        if (reason != PortEnd::Lost)
            return;
        m_status->show(text, QString::fromUtf16(lostSuffix));
        emit lost(text);
    });
}

void PortSession::openText(const QString &settingsText, const HandlerCause &cause)
{
    // The text is captured by value, as the gate may run the handler after the caller's string is
    // gone.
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
    const OpenOutcome outcome = m_state.open(settingsText);
    m_status->show(settingsText, openVerdict(outcome));
    if (outcome.ok()) {
        const ParsedSettings parsed = parseSettings(settingsText.toStdString());
        const auto *settings = std::get_if<SerialSettings>(&parsed);
        // Compared by port name alone, so the device stays unremembered whatever line settings
        // follow it.
        if (m_unremembered.isEmpty() || !settings || QString::fromStdString(settings->port) != m_unremembered)
            rememberOpenedSettings(settingsText);
        emit opened(settingsText);
    } else {
        emit openFailed(settingsText, describeOpenFailure(outcome));
    }
    emit openAttempted();
}

void PortSession::close()
{
    // The box's text as it stands now, which may differ from the text that opened the port.
    const QString text = m_controls.settings->text();
    m_state.close();
    m_status->show(text, QString::fromUtf16(closedSuffix));
    emit closed(text);
}

} // namespace ledterm
