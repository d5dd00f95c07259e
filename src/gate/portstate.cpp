#include "gate/portstate.h"

#include "serial/linklog.h"
#include "serial/portcontrol.h"

namespace ledterm {

PortState::PortState(ComLink &link, HandlerGate &gate, QObject *parent)
    : QObject(parent)
    , m_link(link)
{
    // Not a handler of the user's: the state is true at once, also while a sequence
    // pauses (its remaining bytes go nowhere and its pauses run out).
    connect(&m_link, &ComLink::linkLost, this, [this, &gate] { gate.notify([this] { end(PortEnd::Lost); }); });
}

OpenOutcome PortState::open(const QString &settingsText)
{
    end(PortEnd::Reopened);
    m_openedText = settingsText;
    const OpenOutcome outcome = openPort(m_link, settingsText);
    qCDebug(lcLink) << "open" << settingsText << (outcome.ok() ? "ok" : "failed") << int(outcome.failure)
                    << outcome.systemMessage;
    if (outcome.ok()) {
        m_open = true;
        emit openChanged(true);
        emit opened(settingsText);
    } else {
        emit openFailed(settingsText, outcome);
    }
    return outcome;
}

void PortState::close()
{
    qCDebug(lcLink) << "close" << m_openedText;
    closeLink(m_link);
    end(PortEnd::Closed);
}

void PortState::end(PortEnd reason)
{
    if (!m_open)
        return;
    m_open = false;
    qCDebug(lcLink) << "ended" << m_openedText
                    << (reason == PortEnd::Lost     ? "lost"
                        : reason == PortEnd::Closed ? "closed"
                                                    : "opened again");
    emit openChanged(false);
    emit ended(reason, m_openedText);
}

} // namespace ledterm
