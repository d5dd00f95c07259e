#include "chosencomlink.h"

#include "virtualcomlink.h"

namespace ledterm {

ChosenComLink::ChosenComLink(ComLink &system, ComLink &module, QObject *parent)
    : ComLink(parent)
    , m_system(system)
    , m_module(module)
    , m_chosen(&system)
{
    for (ComLink *link : {&m_system, &m_module}) {
        connect(link, &ComLink::linkLost, this, [this, link] {
            if (link == m_chosen)
                emit linkLost();
        });
        connect(link, &ComLink::bytesWaiting, this, [this, link] {
            if (link == m_chosen)
                emit bytesWaiting();
        });
    }
}

OpenOutcome ChosenComLink::OPENCOM(const QByteArray &settings)
{
    ComLink *wanted = namesVirtualModule(settings) ? &m_module : &m_system;
    // The port open on the other link is let go first, as an open always closes the last.
    if (wanted != m_chosen)
        m_chosen->CLOSECOM();
    m_chosen = wanted;
    return m_chosen->OPENCOM(settings);
}

} // namespace ledterm
