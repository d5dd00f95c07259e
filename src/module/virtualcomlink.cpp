#include "virtualcomlink.h"

#include "serial/serialsettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ledterm {
namespace {

constexpr double never = std::numeric_limits<double>::infinity();

ParsedSettings settingsOf(const QByteArray &text)
{
    // The bytes come in the system's 8-bit encoding (openPort); the module's name is ASCII.
    const QByteArray utf8 = QString::fromLocal8Bit(text).toUtf8();
    return parseSettings(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// A frame on the wire: the start bit, the data bits, the parity bit if any, the stop bits.
double bitsPerFrame(const SerialSettings &s)
{
    const double stop = s.stopBits == SerialSettings::StopBits::One          ? 1.0
                        : s.stopBits == SerialSettings::StopBits::OneAndHalf ? 1.5
                                                                             : 2.0;
    return 1 + s.dataBits + (s.parity == SerialSettings::Parity::None ? 0 : 1) + stop;
}

} // namespace

bool namesVirtualModule(const QByteArray &settings)
{
    const ParsedSettings parsed = settingsOf(settings);
    const auto *read = std::get_if<SerialSettings>(&parsed);
    return read
           && QString::fromStdString(read->port).compare(QLatin1String(virtualModulePort), Qt::CaseInsensitive) == 0;
}

QList<PortSuggestion> withVirtualModule(QList<PortSuggestion> ports)
{
    ports.push_back({QString::fromLatin1(virtualModulePort), QStringLiteral("Virtuální modul")});
    return ports;
}

VirtualComLink::VirtualComLink(Pause pause, QObject *parent)
    : ComLink(parent)
    , m_pause(std::move(pause))
    , m_timer(this)
{
    qRegisterMetaType<ledemu::PicaxeSide>();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const double now = nowMs();
        advance(now);
        schedule(now);
    });
}

double VirtualComLink::nowMs() const
{
    return std::chrono::duration<double, std::milli>(Clock::now() - m_epoch).count();
}

OpenOutcome VirtualComLink::OPENCOM(const QByteArray &text)
{
    CLOSECOM();
    const ParsedSettings parsed = settingsOf(text);
    if (const auto *error = std::get_if<SettingsError>(&parsed))
        return {OpenFailure::Malformed, error->field, {}};
    const auto *settings = &std::get<SerialSettings>(parsed);
    if (!namesVirtualModule(text))
        return {OpenFailure::NotFound, SettingsField::Port, {}};
    // Both ends at the rate the text names: what is on its way keeps its time.
    const double bits = bitsPerFrame(*settings);
    for (ledemu::LinePacer *line : {&m_out, &m_back}) {
        ledemu::LinePacer again(settings->baud, bits);
        if (std::isfinite(line->freeAtMs()))
            again.wake(line->freeAtMs());
        *line = again;
    }
    m_open = true;
    return {};
}

void VirtualComLink::CLOSECOM()
{
    const double now = nowMs();
    advance(now);
    // What comes back from here on reaches a closed port and is lost, as on a real line;
    // what was sent keeps going to the module.
    m_open = false;
    m_received.clear();
    m_lastRead.clear();
    schedule(now);
}

void VirtualComLink::SENDBYTE(qint16 value)
{
    if (!m_open)
        return;
    const double now = nowMs();
    advance(now);
    // The byte starts when the line is free, and has reached the module one frame later.
    m_out.wake(now);
    const double starts = m_out.freeAtMs();
    m_out.sent(1, starts);
    m_toModule.push_back({quint8(value), starts + m_out.byteMs()});
    schedule(now);
}

qint16 VirtualComLink::READBYTE()
{
    char byte = 0;
    return readAvailable(&byte, 1) == 1 ? qint16(quint8(byte)) : qint16(-1);
}

qsizetype VirtualComLink::readAvailable(char *out, qsizetype max)
{
    const double now = nowMs();
    advance(now);
    const bool full = m_received.size() >= receiveBoundBytes;
    m_lastRead.clear();
    qsizetype n = 0;
    while (n < max && !m_received.empty()) {
        out[n++] = m_received.front().byte;
        m_lastRead.push_back(m_received.front().atMs);
        m_received.pop_front();
    }
    if (full && n > 0) {
        // The line back goes on from now, where it stopped for want of room.
        m_back.wake(now);
        schedule(now);
    }
    return n;
}

void VirtualComLink::takeArrivals(qsizetype count, ReceivedRuns &runs)
{
    runs.clear();
    const auto at = [this](double ms) {
        return m_epoch + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
    };
    const std::size_t first = m_lastRead.size() - std::min<std::size_t>(m_lastRead.size(), std::size_t(count));
    if (qsizetype(m_lastRead.size() - first) < count) // more than the last read gave: they came now
        runs.push_back({count - qsizetype(m_lastRead.size() - first), Clock::now()});
    for (std::size_t i = first; i < m_lastRead.size(); ++i) {
        if (!runs.empty() && runs.back().at == at(m_lastRead[i]))
            ++runs.back().bytes;
        else
            runs.push_back({1, at(m_lastRead[i])});
    }
}

void VirtualComLink::DELAY(double milliseconds)
{
    m_pause(milliseconds);
}

const ledemu::PicaxeSide &VirtualComLink::module()
{
    advance(nowMs());
    return m_side;
}

void VirtualComLink::advance(double now)
{
    for (;;) {
        const double toModule = m_toModule.empty() ? never : m_toModule.front().arrivesAtMs;
        const double back = nextBackMs();
        const double next = std::min(toModule, back);
        if (next > now)
            break;
        if (toModule <= back) {
            const quint8 byte = m_toModule.front().byte;
            m_toModule.pop_front();
            if (const auto write = m_side.receive(byte, next)) {
                if (m_replies.empty())
                    m_back.wake(next);
                const std::string line = ledemu::echoLine(*write);
                m_replies.push(line);
            }
            m_moduleTouched = true;
        } else {
            const char byte = m_replies.waiting().front();
            m_replies.sent(1);
            m_back.sent(1, next);
            if (m_open) {
                m_received.push_back({byte, next});
                m_bytesCame = true;
            }
        }
    }
    // Told from the event loop, never from inside the caller's own read or send.
    if ((m_moduleTouched || m_bytesCame) && !m_tellQueued) {
        m_tellQueued = true;
        QMetaObject::invokeMethod(this, &VirtualComLink::tell, Qt::QueuedConnection);
    }
}

void VirtualComLink::schedule(double now)
{
    const double toModule = m_toModule.empty() ? never : m_toModule.front().arrivesAtMs;
    const double next = std::min(toModule, nextBackMs());
    if (next == never) {
        m_timer.stop();
        return;
    }
    m_timer.start(std::max(0, int(std::ceil(next - now))));
}

double VirtualComLink::nextBackMs() const
{
    if (m_replies.empty() || (m_open && m_received.size() >= receiveBoundBytes))
        return never;
    return m_back.freeAtMs();
}

void VirtualComLink::tell()
{
    m_tellQueued = false;
    if (m_moduleTouched) {
        m_moduleTouched = false;
        emit moduleChanged(m_side);
    }
    if (m_bytesCame) {
        m_bytesCame = false;
        if (m_open && !m_received.empty())
            emit bytesWaiting();
    }
}

} // namespace ledterm
