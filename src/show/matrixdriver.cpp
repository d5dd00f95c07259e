/*
 * Gathers all sending to the matrix behind one gate and one paced link. The queue and the player
 * share that gate and link, the shadow, the pace and the port state. Bytes sent come back from the
 * link to feed the shadow, and each opening of the port resets it and sets the line's byte time.
 * The three send methods only turn a request into register writes for the queue.
 */
#include "show/matrixdriver.h"

#include "device/commandsequences.h"
#include "device/linepace.h"
#include "serial/serialsettings.h"

namespace ledterm {

MatrixDriver::MatrixDriver(ComLink &link, Remember remember, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_port(m_link, m_gate)
    , m_pace(remember)
    , m_orientation(remember)
    , m_queue(m_gate, m_link, m_shadow, m_pace, m_port, {HandlerCause::Kind::GridTool, {}})
    , m_player(m_gate, m_link, m_shadow, m_pace, m_port, m_orientation)
{
    connect(&m_link, &PacedLink::byteSent, this, [this](quint8 byte) { m_shadow.feed(byte); });
    connect(&m_port, &PortState::opened, this, [this](const QString &settingsText) {
        // The device behind a port just opened is not known: it may have been reset.
        m_shadow.reset();
        // What "rychlostí linky" means on this line.
        const ParsedSettings parsed = parseSettings(settingsText.toStdString());
        const auto *settings = std::get_if<SerialSettings>(&parsed);
        m_pace.setLineByteMs(settings ? lineByteMs(*settings) : 0);
    });
}

bool MatrixDriver::prepareDisplay()
{
    // False on a closed port, as from the other two sends.
    return m_queue.send(QStringLiteral("Připravit displej"), pairsOf(prepareDisplaySequence));
}

bool MatrixDriver::sendPattern(const Pattern &shown)
{
    return m_queue.send(QStringLiteral("Odeslat obrazec do displeje"), pairsOf(columnWrites(m_orientation.toSend(shown))));
}

bool MatrixDriver::setBrightness(int level)
{
    return m_queue.send(QStringLiteral("Jas %1").arg(level), pairsOf(intensityWrite(level)));
}

} // namespace ledterm
