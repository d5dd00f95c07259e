/*
 * Joins the senders to one gate and one paced link and passes on their reports as the session's
 * own signals, tagged with the lane. Commands become register writes on the tools' queue, and a
 * side list of ids and write counts tells whose write has its turn. That list has to shrink with
 * the queue: as writes start, on stop and drop, and when the port's session ends.
 */
#include "show/devicesession.h"

#include "device/commandsequences.h"
#include "device/linepace.h"
#include "serial/serialsettings.h"
#include "show/sessionlogging.h"

namespace ledterm {
namespace {

const char *laneName(Lane lane)
{
    switch (lane) {
    case Lane::Tools: return "tools";
    case Lane::SendLine: return "send line";
    case Lane::Live: return "live";
    case Lane::Player: return "player";
    }
    return "?";
}

} // namespace

// Members are built in the order the header declares them, so the link, gate, shadow, port, pace
// and orientation exist before the senders that take them by reference, and outlive them.
DeviceSession::DeviceSession(ComLink &link, Remember remember, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_port(m_link, m_gate)
    , m_pace(remember)
    , m_orientation(remember)
    , m_tools(m_gate, m_link, m_shadow, m_pace, m_port, {HandlerCause::Kind::GridTool, {}})
    , m_sendLine(m_gate, m_link, m_shadow, m_pace, m_port, {HandlerCause::Kind::SendLine, QStringLiteral("Odeslat")})
    , m_live(m_gate, m_link, m_shadow, m_pace, m_port,
             {HandlerCause::Kind::LiveSending, QStringLiteral("Odesílat změny hned")})
    , m_player(m_gate, m_link, m_shadow, m_pace, m_port, m_orientation)
{
    // Fed from bytes as they go, whoever sends them; feeding from queued writes would count those
    // a stop later drops.
    connect(&m_link, &PacedLink::byteSent, this, [this](quint8 byte) { m_shadow.feed(byte); });
    connect(&m_port, &PortState::opened, this, [this](const QString &settingsText) {
        // The device behind a port just opened is not known: it may have been reset.
        m_shadow.reset();
        // What "rychlostí linky" means on this line.
        const ParsedSettings parsed = parseSettings(settingsText.toStdString());
        const auto *settings = std::get_if<SerialSettings>(&parsed);
        // Text that does not parse sets 0, so the byte time of the line opened before is not kept.
        m_pace.setLineByteMs(settings ? lineByteMs(*settings) : 0);
    });
    // What the module shows changes with the way: live sending sends it all again.
    connect(&m_orientation, &OrientationSetting::changed, &m_live, &LiveSender::patternChanged);
    // Slots run in the order they are connected, so laneWriteStarting goes out before
    // commandWriteStarting for the same write.
    relay(m_tools, Lane::Tools);
    relay(m_sendLine, Lane::SendLine);
    // Only the commands go on the tools' lane, one after another: each write's turn is the
    // first command's that still has writes to start.
    connect(&m_tools, &WriteQueue::writeStarting, this, [this](const Write &write) {
        if (m_queuedCommands.empty())
            return;
        // The id is copied because the entry may be popped before the signal. With commands of 3
        // and 8 writes queued, the first three turns carry the first id, the third pops it, and
        // the fourth belongs to the second.
        const int id = m_queuedCommands.front().id;
        if (--m_queuedCommands.front().writesToStart == 0)
            m_queuedCommands.pop_front();
        emit commandWriteStarting(id, write);
    });
    // The lane drops what waits when the port's session ends.
    connect(&m_port, &PortState::ended, this, [this] { m_queuedCommands.clear(); });
    connect(&m_live, &LiveSender::held, this,
            [this](std::optional<quint8> address) { emit laneHeld(Lane::Live, address); });
    connect(&m_live.run(), &PairRun::progress, this,
            [this](qsizetype sent, qsizetype total) { emit laneProgress(Lane::Live, sent, total); });
    connect(&m_player, &AnimationPlayer::progress, this,
            [this](qsizetype sent, qsizetype total) { emit laneProgress(Lane::Player, sent, total); });
    connect(&m_player, &AnimationPlayer::finished, this,
            [this](bool stopped) { emit laneFinished(Lane::Player, stopped); });
}

// The lambdas capture lane by value, since the parameter is gone by the time a signal comes.
void DeviceSession::relay(WriteQueue &queue, Lane lane)
{
    connect(&queue, &WriteQueue::progress, this,
            [this, lane](qsizetype sent, qsizetype total) { emit laneProgress(lane, sent, total); });
    connect(&queue, &WriteQueue::started, this, [this, lane] { emit laneStarted(lane); });
    connect(&queue, &WriteQueue::writeStarting, this,
            [this, lane](const Write &write) { emit laneWriteStarting(lane, write); });
    connect(&queue, &WriteQueue::refused, this, [this, lane](const QString &text) { emit laneRefused(lane, text); });
    connect(&queue, &WriteQueue::finished, this, [this, lane](bool stopped) { emit laneFinished(lane, stopped); });
    connect(&queue, &WriteQueue::held, this,
            [this, lane](std::optional<quint8> address) { emit laneHeld(lane, address); });
}

Command DeviceSession::prepareDisplayCommand()
{
    return {QStringLiteral("Připravit displej"), QStringLiteral("Displej připraven"), pairsOf(prepareDisplaySequence)};
}

// The orientation is applied as the command is built; a change of way afterwards leaves its writes
// as they are.
Command DeviceSession::patternCommand(const Pattern &shown) const
{
    return {QStringLiteral("Odeslat obrazec do displeje"), QStringLiteral("Obrazec odeslán"),
            pairsOf(columnWrites(m_orientation.toSend(shown)))};
}

Command DeviceSession::brightnessCommand(int level)
{
    const QString caption = QStringLiteral("Jas %1").arg(level);
    return {caption, caption + QStringLiteral(" nastaven"), pairsOf(intensityWrite(level))};
}

Command DeviceSession::rawColumnsCommand(const QString &caption, const QString &done, const Pattern &columns)
{
    return {caption, done, pairsOf(columnWrites(columns))};
}

bool DeviceSession::send(const Command &command, std::function<void()> sent)
{
    // A number is used up even when the command is not listed, so the ids listeners hear may skip.
    const int id = m_nextCommand++;
    // Told before it is queued: its first write may start at once. Only an open port takes it.
    const bool listed = m_port.isOpen() && !command.writes.empty();
    qCDebug(lcSession) << "tools:" << command.caption << command.writes.size() << "writes"
                       << (m_port.isOpen() ? "" : "(no port open)");
    // A command without writes is kept off the list: its count would go from 0 to -1 at another
    // command's write and never reach the 0 that pops it.
    if (listed) {
        m_queuedCommands.push_back({id, qsizetype(command.writes.size())});
        emit commandQueued(id, command);
    }
    // commandSent is told only for an id that commandQueued announced, and before the caller's own
    // callback runs.
    return m_tools.send(command.caption, command.writes, [this, id, listed, sent = std::move(sent)] {
        if (listed)
            emit commandSent(id);
        if (sent)
            sent();
    });
}

bool DeviceSession::sendLine(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const quint8 *>(bytes.data());
    std::vector<Write> writes = pairsOf(std::span(data, size_t(bytes.size())));
    if (bytes.size() == 1)
        writes.front().keepsUserPairs = false;
    qCDebug(lcSession) << "send line:" << bytes.size() << "bytes" << (m_port.isOpen() ? "" : "(no port open)");
    // Nothing goes on m_queuedCommands, which follows the tools' lane only.
    return m_sendLine.send(QString(), std::move(writes));
}

void DeviceSession::play(const Frames &frames, int rounds)
{
    qCDebug(lcSession).noquote() << "player:" << frames.size() << "frames," << rounds
                                 << (m_port.isOpen() ? "rounds" : "rounds (no port open)");
    m_player.play(frames, rounds);
}

void DeviceSession::stop(Lane lane)
{
    qCDebug(lcSession).noquote() << "stop:" << laneName(lane);
    switch (lane) {
    case Lane::Tools:
        // What waited is dropped; what was sent behind a stop still waiting stays.
        if (!m_tools.stopping())
            m_queuedCommands.clear();
        // Comes after the clearing: a slot run from inside stop() may send a new command, whose
        // entry a later clear would lose.
        m_tools.stop();
        return;
    case Lane::SendLine: m_sendLine.stop(); return;
    // Stopping this lane switches live sending off, and it stays off until turned on again.
    case Lane::Live: m_live.setEnabled(false); return;
    case Lane::Player: m_player.stop(); return;
    }
}

void DeviceSession::drop(Lane lane)
{
    qCDebug(lcSession).noquote() << "drop:" << laneName(lane);
    switch (lane) {
    case Lane::Tools:
        // Cleared even while a stop is waiting, because the commands sent behind that stop go too.
        m_queuedCommands.clear();
        m_tools.drop();
        return;
    case Lane::SendLine: m_sendLine.drop(); return;
    case Lane::Live:
    case Lane::Player: stop(lane); return;
    }
}

} // namespace ledterm
