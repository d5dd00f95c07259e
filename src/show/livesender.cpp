#include "show/livesender.h"

#include "gate/writequeue.h"

namespace ledterm {

LiveSender::LiveSender(HandlerGate &gate, PacedLink &link, const DeviceShadow &shadow, const Pace &pace,
                       const PortState &port, HandlerCause cause, QObject *parent)
    : QObject(parent)
    , m_shadow(shadow)
    , m_port(port)
    , m_caption(cause.label)
    , m_run(gate, link, shadow, pace, cause)
{
    connect(&m_run, &PairRun::held, this, &LiveSender::held);
    connect(&port, &PortState::openChanged, this, &LiveSender::update);
}

void LiveSender::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    update();
    emit enabledChanged(on);
}

void LiveSender::update()
{
    if (!active()) {
        dropWaiting();
        m_run.stop();
        return;
    }
    // Only on turning active: a stop still waiting for its write is taken back.
    m_run.start([this] { return next(); }, PairRun::Ending::Continuous);
    // Whatever changed while off, or before the port opened, goes now.
    patternChanged();
}

void LiveSender::patternChanged()
{
    if (!active())
        return;
    for (int c : m_shadow.columnsToSend(m_wanted())) {
        if (!m_isWaiting[size_t(c)]) {
            m_isWaiting[size_t(c)] = true;
            m_waiting.push_back(c);
        }
    }
    m_run.poke();
}

std::optional<PairRun::Step> LiveSender::next()
{
    const Pattern wanted = m_wanted();
    while (!m_waiting.empty()) {
        const int c = m_waiting.front();
        m_waiting.pop_front();
        m_isWaiting[size_t(c)] = false;
        // Changed back before its turn: the device shows it already.
        if (m_shadow.column(c) == wanted[size_t(c)])
            continue;
        const Write write = columnWrite(c, wanted);
        return PairRun::Step{write.address, *write.data};
    }
    return std::nullopt;
}

void LiveSender::dropWaiting()
{
    m_waiting.clear();
    m_isWaiting.fill(false);
}

} // namespace ledterm
