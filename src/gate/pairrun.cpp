#include "gate/pairrun.h"

#include <algorithm>

namespace ledterm {

PairRun::PairRun(HandlerGate &gate, PacedLink &link, const DeviceShadow &shadow, const Pace &pace, HandlerCause cause,
                 QObject *parent)
    : QObject(parent)
    , m_gate(gate)
    , m_link(link)
    , m_shadow(shadow)
    , m_pace(pace)
    , m_cause(std::move(cause))
{
    // The byte that completes the user's pair lets a held run go on. Looked at once the
    // event loop is back, so that the device's shadow has taken the byte first, whoever else
    // listens; and only while held: every byte sent passes here.
    connect(&m_link, &PacedLink::byteSent, this, [this] {
        if (!m_heldBy)
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_heldBy && !m_shadow.addressWaiting()) {
                    setHeld(std::nullopt);
                    schedule();
                }
            },
            Qt::QueuedConnection);
    });
}

void PairRun::start(Source source, Ending ending, qsizetype totalBytes)
{
    if (running())
        emit finished(true);
    m_source = std::move(source);
    m_ending = ending;
    m_total = totalBytes;
    m_sent = 0;
    m_stopRequested = false;
    m_heldStep.reset();
    schedule();
}

void PairRun::poke()
{
    // The device may have been met afresh (a port opened): a hold may be over.
    if (m_heldBy && !m_shadow.addressWaiting())
        setHeld(std::nullopt);
    schedule();
}

void PairRun::stop()
{
    if (!running())
        return;
    if (m_turnPending) {
        m_stopRequested = true; // the write under way completes, then the run ends
        return;
    }
    finish(true);
}

void PairRun::schedule()
{
    if (!running() || m_turnPending || m_heldBy)
        return;
    m_turnPending = true;
    m_gate.submitAsync(m_cause, [this](std::function<void()> done) { turn(std::move(done)); });
}

void PairRun::turn(std::function<void()> done)
{
    m_done = std::move(done);
    // The distance from the byte before is kept here, at the pace, not at the designed
    // buttons' spacing.
    m_link.spaceNextByte(false);
    if (!running() || m_stopRequested) {
        endTurn(After::Next);
        return;
    }
    // Asked first, so that a run with nothing more to send ends instead of waiting.
    std::optional<Step> step = std::move(m_heldStep);
    m_heldStep.reset();
    if (!step)
        step = m_source();
    if (!step || step->empty()) {
        endTurn(m_ending == Ending::WhenEmpty ? After::Finish : After::Wait);
        return;
    }
    if (m_keepsUserPairs && m_shadow.addressWaiting()) {
        m_heldStep = std::move(step);
        setHeld(m_shadow.waitingAddress().value_or(0));
        endTurn(After::Wait);
        return;
    }
    m_gate.relabel(m_cause.label);
    sendStep(*step);
}

void PairRun::sendStep(const Step &step)
{
    // The writer spaces each byte a pace after the one before, whoever sent it, and tells
    // the write through once the pace after its last byte has passed.
    WireWriter::Plan plan;
    plan.paceMs = m_pace.ms();
    plan.due = Clock::now();
    plan.frames.push_back({0, 0, {step}, true});
    m_link.writer().start(std::move(plan), [this](const WireWriter::Report &report) {
        switch (report.event) {
        case WireWriter::Event::Byte: ++m_sent; return;
        case WireWriter::Event::WriteThrough:
            emit progress(m_sent, m_total);
            endTurn(After::Next);
            return;
        default: return;
        }
    });
}

void PairRun::endTurn(After next)
{
    m_turnPending = false;
    const bool stopped = m_stopRequested;
    if (stopped || next == After::Finish) {
        finish(stopped);
        next = After::Wait;
    }
    // done() may run the handlers that waited, and they may start, stop or poke this run.
    std::function<void()> done = std::move(m_done);
    m_done = {};
    done();
    if (next == After::Next)
        schedule();
}

void PairRun::finish(bool stopped)
{
    m_source = {};
    m_heldStep.reset();
    m_stopRequested = false;
    setHeld(std::nullopt);
    emit finished(stopped);
}

void PairRun::setHeld(std::optional<quint8> address)
{
    if (address == m_heldBy)
        return;
    m_heldBy = address;
    emit held(address);
}

} // namespace ledterm
