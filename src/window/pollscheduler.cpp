#include "window/pollscheduler.h"

#include "window/controls.h"

#include <QWidget>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ledterm {
namespace {

void releaseFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

PollScheduler::PollScheduler(QWidget *window, HandlerGate &gate, PacedLink &link, ReceiveBox &receiveBox,
                             PatternGrid &grid)
    : QObject(window)
    , m_gate(gate)
    , m_link(link)
    , m_receiveBox(receiveBox)
    , m_grid(grid)
    , m_pollTimer(new QTimer(window))
{
    m_pollTimer->setObjectName(QStringLiteral("Timer1"));
    m_pollTimer->setInterval(pollIntervalMs);
    m_wakeTimer.setSingleShot(true);
    m_trimTimer.setSingleShot(true);
    m_trimTimer.setInterval(1000);

    connect(m_pollTimer, &QTimer::timeout, this, &PollScheduler::submitTick);

    // What can give a tick something to do: a byte that came, a cell that changed.
    connect(&link, &ComLink::bytesWaiting, this, &PollScheduler::wake);
    connect(&grid, &PatternGrid::columnsChanged, this, &PollScheduler::wake);
    connect(&m_trimTimer, &QTimer::timeout, this, [this] {
        m_receivedSinceSleep = false;
        m_receiveBox.releaseBuffers();
        releaseFreeMemory();
    });
    connect(&m_wakeTimer, &QTimer::timeout, this, [this] {
        if (m_gate.state() == HandlerGate::State::Ended)
            return;
        m_pollTimer->start();
        submitTick();
    });
}

void PollScheduler::submitTick()
{
    // What the wire's thread sent is told first, before the replies to it are drained: a
    // reply never stands before what it answers. Outside the tick, as its own queued word.
    m_link.writer().deliverPending();
    m_gate.submitTick([this] { tick(); });
}

void PollScheduler::start()
{
    m_pollTimer->start();
    m_sincePollStart.start();
}

void PollScheduler::restart()
{
    m_pollTimer->setInterval(pollIntervalMs);
}

void PollScheduler::stop()
{
    m_pollTimer->stop();
    m_wakeTimer.stop();
    m_trimTimer.stop();
}

void PollScheduler::tick()
{
    if (m_receiveBox.drain())
        m_receivedSinceSleep = true;
    m_grid.refreshColumns();
    sleepIfNothingToDo();
}

void PollScheduler::sleepIfNothingToDo()
{
    // An idle window would otherwise wake ten times a second to find nothing: no byte
    // waiting (the drain's last read said so), no cell changed since the boxes were
    // written, no handler due. The first byte or cell change brings the ticks back.
    if (m_receiveBox.receivedCode() != -1 || m_grid.columnsPending() || m_gate.hasWaiting())
        return;
    if (m_gate.state() == HandlerGate::State::Ended)
        return;
    m_pollTimer->stop();
    m_sleeping = true;
    // A burst that has passed leaves the heap with free pages the allocator keeps for
    // itself; give them back once nothing has come for a second (not between the ticks of
    // a flood, where each trim would cost the window milliseconds), so a window left alone
    // after a flood is as small as what it keeps.
    if (m_receivedSinceSleep)
        m_trimTimer.start();
}

void PollScheduler::wake()
{
    if (!m_sleeping || m_gate.state() == HandlerGate::State::Ended)
        return;
    m_sleeping = false;
    m_trimTimer.stop();
    // On the grid the free-running timer would have kept, so nothing shows later than it
    // would have then.
    const qint64 intoInterval = m_sincePollStart.elapsed() % pollIntervalMs;
    m_wakeTimer.start(int(pollIntervalMs - intoInterval));
}

} // namespace ledterm
