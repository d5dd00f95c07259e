#include "app/assembly.h"

#include "app/blinktimeout.h"
#include "app/windowgonewatch.h"
#include "monitor/sessionlog.h"
#include "window/anim/animationcontroller.h"
#include "window/grid/gridmenu.h"
#include "window/log/sessionlogcontroller.h"
#include "window/port/portcompleter.h"
#include "window/port/portsession.h"

namespace ledterm {

Assembly::Assembly(ComLink &link)
    : m_link(link)
    , m_window(std::make_unique<Terminal>(m_gate, m_link))
{
    Terminal &w = *m_window;
    const TerminalControls &c = w.controls();
    m_port = new PortSession(m_gate, m_link, c, &w);
    QObject::connect(&m_link, &PacedLink::byteSent, &w, [this](quint8 byte) { m_shadow.feed(byte); });
    QObject::connect(m_port, &PortSession::opened, &w, [this] { m_shadow.reset(); });
    // The designed open resets the poll timer's interval, which restarts it.
    QObject::connect(m_port, &PortSession::openAttempted, &w, [&w] { w.poll().restart(); });
    m_grid = new GridMenu(&w, c, m_gate, m_link, *m_port);
    m_log = new SessionLogController(&w, c, m_gate, m_link, *m_port);
    QObject::connect(&w, &Terminal::bytesReceived, &m_log->log(), &SessionLog::bytesReceived);
    m_animation = new AnimationController(&w, c, m_grid->menu(),
                                          {m_gate, m_link, m_shadow, m_pace, m_orientation, *m_port, m_undo});
    m_goneWatch = std::make_unique<WindowGoneWatch>(&w);
    new BlinkTimeout(10000, &w);
    m_completer = new PortCompleter(c.settings, systemPorts);
    w.start();
}

Assembly::~Assembly()
{
    m_goneWatch.reset();
    m_window.reset(); // its features with it, before the gate and the link they use
}

void Assembly::setPortLister(PortLister lister)
{
    m_completer->setLister(std::move(lister));
}

} // namespace ledterm
