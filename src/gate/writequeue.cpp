/*
 * Queues register writes and feeds them to a PairRun, which asks next() for one write per turn.
 * Listed writes go first, and a source set by follow() is asked only once the list is empty.
 * Nothing is accepted while the port is closed, and the end of the port's session empties
 * everything. Writes sent while a stop is still completing are kept apart and become a run of
 * their own once the stopped one has finished.
 */
#include "gate/writequeue.h"

#include "words/refusals.h"

namespace ledterm {
namespace {

// Rounds up so that an odd last byte gets a write too: bytes 1, 2, 3 give (1, 2) and then address
// 3 with no data.
template <typename Byte, typename Value> std::vector<Write> pairs(std::span<const Byte> bytes, Value value)
{
    std::vector<Write> writes;
    writes.reserve((bytes.size() + 1) / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        Write write{value(bytes[i]), std::nullopt};
        if (i + 1 < bytes.size())
            write.data = value(bytes[i + 1]);
        writes.push_back(write);
    }
    return writes;
}

} // namespace

std::vector<Write> pairsOf(std::span<const quint8> bytes)
{
    return pairs(bytes, [](quint8 b) { return b; });
}

std::vector<Write> pairsOf(std::span<const SentByte> bytes)
{
    return pairs(bytes, [](const SentByte &b) { return quint8(b.value); });
}

QString closedPortRefusal(const QString &cause)
{
    const QString words = QString::fromUtf16(portNotOpenWords) + u'.';
    if (cause.isEmpty())
        return words.left(1).toUpper() + words.mid(1);
    return cause + QStringLiteral(": ") + words;
}

// The run is given m_cause, since the parameter has been moved from by then; this needs m_cause to
// be declared before m_run.
WriteQueue::WriteQueue(HandlerGate &gate, PacedLink &link, const DeviceShadow &shadow, const Pace &pace,
                       PortState &port, HandlerCause cause, QObject *parent)
    : QObject(parent)
    , m_port(port)
    , m_cause(std::move(cause))
    , m_run(gate, link, shadow, pace, m_cause)
{
    connect(&m_run, &PairRun::progress, this, [this](qsizetype sent, qsizetype) {
        ++m_sentWrites;
        // Emptied before the call, so the callback runs once even if it leads back into this
        // queue.
        if (auto done = std::exchange(m_sentNow, {}))
            done();
        emit progress(sent, m_total);
    });
    connect(&m_run, &PairRun::held, this, &WriteQueue::held);
    connect(&m_run, &PairRun::finished, this, [this](bool stopped) {
        m_sentNow = {};
        emit finished(stopped);
        // A send made while the stop waited for the write under way is a run of its own,
        // started after the handler that reported the stop, not inside it.
        if (!m_afterStop.empty()) {
            m_items = std::exchange(m_afterStop, {});
            const qsizetype total = std::exchange(m_afterStopBytes, 0);
            const qsizetype writes = std::exchange(m_afterStopWrites, 0);
            QMetaObject::invokeMethod(
                this, [this, total, writes] { start(total, writes); }, Qt::QueuedConnection);
        }
    });
    // Reached on a close, a loss and a reopen alike, so writes meant for one session never go out
    // in the next.
    connect(&port, &PortState::ended, this, &WriteQueue::drop);
}

// True means accepted, not sent. An empty list is accepted without calling the callback.
bool WriteQueue::send(const QString &cause, std::vector<Write> writes, std::function<void()> sent)
{
    if (!m_port.isOpen()) {
        emit refused(closedPortRefusal(cause));
        return false;
    }
    if (writes.empty())
        return true;
    qsizetype bytes = 0;
    std::deque<Item> &queue = m_run.stopping() ? m_afterStop : m_items;
    const QString &label = cause.isEmpty() ? m_cause.label : cause;
    for (const Write &write : writes) {
        queue.push_back({label, write, {}});
        bytes += write.bytes();
    }
    // Only the last write carries the callback, so it is called when the whole batch has gone.
    queue.back().sent = std::move(sent);
    const auto count = qsizetype(writes.size());
    if (m_run.stopping()) {
        m_afterStopBytes += bytes;
        m_afterStopWrites += count;
        return true;
    }
    if (m_run.running()) {
        // Joins the run under way: with 4 of 10 bytes sent, three more pairs make the progress 4
        // of 16.
        m_total += bytes;
        m_totalWrites += count;
        emit progress(m_run.sentBytes(), m_total);
        return true;
    }
    start(bytes, count);
    return true;
}

bool WriteQueue::follow(const QString &cause, Source source)
{
    if (!m_port.isOpen()) {
        emit refused(closedPortRefusal(cause));
        return false;
    }
    m_sourceCause = cause.isEmpty() ? m_cause.label : cause;
    m_source = std::move(source);
    if (!m_run.running())
        start(0, 0);
    else if (m_run.stopping()) // the stop is taken back: the run goes on with this source
        m_run.start([this] { return next(); }, PairRun::Ending::WhenEmpty, 0);
    return true;
}

void WriteQueue::start(qsizetype total, qsizetype writes)
{
    // Checked again because a start after a stop comes through the event loop, and the port may
    // have closed or the queue been emptied meanwhile.
    if ((m_items.empty() && !m_source) || !m_port.isOpen()) {
        m_items.clear();
        m_source = {};
        return;
    }
    m_total = total;
    m_totalWrites = writes;
    m_sentWrites = 0;
    m_run.setCause({m_cause.kind, m_items.empty() ? m_sourceCause : m_items.front().cause});
    m_run.start([this] { return next(); }, PairRun::Ending::WhenEmpty, m_total);
    emit started();
    emit progress(0, m_total);
}

// A source that gives nothing is let go, and the empty result then ends the run.
std::optional<PairRun::Step> WriteQueue::next()
{
    if (m_items.empty() && m_source) {
        if (std::optional<Write> write = m_source())
            m_items.push_back({m_sourceCause, *write, {}});
        else
            m_source = {};
    }
    if (m_items.empty())
        return std::nullopt;
    Item item = std::move(m_items.front());
    m_items.pop_front();
    // Each write is named by its own cause, also when it was queued behind another's.
    m_run.setCause({m_cause.kind, item.cause});
    m_run.setKeepsUserPairs(item.write.keepsUserPairs);
    // Held until the run next reports progress, which is when this write counts as sent.
    m_sentNow = std::move(item.sent);
    emit writeStarting(item.write, item.cause);
    PairRun::Step step{item.write.address};
    if (item.write.data)
        step.push_back(*item.write.data);
    return step;
}

void WriteQueue::stop()
{
    // The write under way has been taken already; nothing after it goes.
    m_items.clear();
    m_source = {};
    m_run.stop();
}

// Unlike stop(), this also forgets the callback of the write under way and the writes waiting
// behind a stop.
void WriteQueue::drop()
{
    m_afterStop.clear();
    m_afterStopBytes = 0;
    m_afterStopWrites = 0;
    m_items.clear();
    m_source = {};
    m_sentNow = {};
    m_run.stop();
}

} // namespace ledterm
