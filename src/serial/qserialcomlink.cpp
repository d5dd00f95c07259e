#include "qserialcomlink.h"

#include "linklog.h"

#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <optional>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <asm/termbits.h> // termios2, which holds any baud rate; <termios.h> would clash with it
#include <sys/ioctl.h>
#endif

namespace ledterm {
namespace {

// Enough for a second of the fastest line while the window is busy; beyond it the
// kernel holds the bytes, so a flood cannot grow memory without bound.
constexpr qint64 readBufferBytes = 1 << 20;

QSerialPort::Parity toQt(SerialSettings::Parity p)
{
    switch (p) {
    case SerialSettings::Parity::None: return QSerialPort::NoParity;
    case SerialSettings::Parity::Even: return QSerialPort::EvenParity;
    case SerialSettings::Parity::Odd: return QSerialPort::OddParity;
    case SerialSettings::Parity::Mark: return QSerialPort::MarkParity;
    case SerialSettings::Parity::Space: return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

// The stop bits to ask Qt for, or none when this system cannot give what the text names.
std::optional<QSerialPort::StopBits> toQt(SerialSettings::StopBits s, [[maybe_unused]] int dataBits)
{
    switch (s) {
    case SerialSettings::StopBits::One: return QSerialPort::OneStop;
    case SerialSettings::StopBits::Two: return QSerialPort::TwoStop;
    case SerialSettings::StopBits::OneAndHalf:
#ifdef Q_OS_WIN
        return QSerialPort::OneAndHalfStop;
#else
        // termios has no 1.5 stop bits, and Qt quietly opens with one. UART drivers (8250,
        // cp210x, pl2303) send 1.5 for "two" with 5 data bits, as the 16550 does; with more
        // data bits there is no way to ask for it.
        if (dataBits == 5)
            return QSerialPort::TwoStop;
        return std::nullopt;
#endif
    }
    return QSerialPort::OneStop;
}

// The device path to open. Symbolic links are resolved so that one device opened under
// two names shares one lock file (Qt keys the lock on the name it is given).
QString devicePath(const std::string &port)
{
    QString path = QString::fromLocal8Bit(systemPortName(port));
#ifndef Q_OS_WIN
    if (!path.startsWith(u'/') && !path.startsWith(u'.'))
        path.prepend(u"/dev/");
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        path = canonical;
#endif
    return path;
}

#ifndef Q_OS_WIN
// Qt takes a name it cannot make a lock file for (a very long one) as a port in use, so
// whether the device is there at all is asked first.
bool deviceMissing(const QString &path)
{
    struct stat st { };
    const QByteArray local = QFile::encodeName(path);
    return ::stat(local.constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG);
}
#endif

#ifdef Q_OS_LINUX
// The first line setting that the open port holds otherwise than the text names: drivers
// replace what they cannot do (a baud rate beyond their clock, mark parity) without an error.
std::optional<SettingsField> settingNotTaken(int fd, const SerialSettings &asked, QSerialPort::StopBits stopBits)
{
    struct termios2 held { };
    if (::ioctl(fd, TCGETS2, &held) != 0)
        return std::nullopt; // nothing to compare with; the open stands
    // A UART's clock divisor may only come close to the rate; 1 % keeps the bits in step.
    if (std::abs(double(held.c_ospeed) - asked.baud) > asked.baud / 100.0)
        return SettingsField::Baud;
    tcflag_t parity = 0;
    switch (asked.parity) {
    case SerialSettings::Parity::None: break;
    case SerialSettings::Parity::Even: parity = PARENB; break;
    case SerialSettings::Parity::Odd: parity = PARENB | PARODD; break;
    case SerialSettings::Parity::Mark: parity = PARENB | PARODD | CMSPAR; break;
    case SerialSettings::Parity::Space: parity = PARENB | CMSPAR; break;
    }
    const tcflag_t parityBits = held.c_cflag & (PARENB | PARODD | CMSPAR);
    if (parity == 0 ? (parityBits & PARENB) != 0 : parityBits != parity)
        return SettingsField::Parity;
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    if ((held.c_cflag & CSIZE) != sizes[asked.dataBits - 5])
        return SettingsField::DataBits;
    if (bool(held.c_cflag & CSTOPB) != (stopBits == QSerialPort::TwoStop))
        return SettingsField::StopBits;
    return std::nullopt;
}
#endif

// Qt reports both "no permission" and "locked by another program" as PermissionError.
OpenFailure permissionFailure([[maybe_unused]] const QString &path)
{
#ifdef Q_OS_WIN
    return OpenFailure::InUse; // Windows denies access to a port that another program holds
#else
    const QByteArray local = QFile::encodeName(path);
    if (::access(local.constData(), R_OK | W_OK) != 0 && errno == EACCES)
        return OpenFailure::AccessDenied;
    return OpenFailure::InUse;
#endif
}

// Why the open of an existing or missing device failed. Qt names some failures only by the
// system's message, which is in the user's language: it is compared with the system's own
// words for the cases that have words of ours.
OpenFailure failureOf(QSerialPort::SerialPortError error, const QString &path, const QString &systemMessage)
{
#ifndef Q_OS_WIN
    if (deviceMissing(path))
        return OpenFailure::NotFound;
#endif
    switch (error) {
    case QSerialPort::DeviceNotFoundError: return OpenFailure::NotFound;
    case QSerialPort::PermissionError: return permissionFailure(path);
    default: break;
    }
    if (QFileInfo(path).isDir())
        return OpenFailure::Directory;
#ifndef Q_OS_WIN
    if (systemMessage == qt_error_string(ENOTTY))
        return OpenFailure::NotSerialPort;
#endif
    return OpenFailure::Other;
}

} // namespace

QSerialComLink::QSerialComLink(Pause pause, QObject *parent)
    : ComLink(parent)
    , m_pause(std::move(pause))
{
    connect(&m_port, &QSerialPort::errorOccurred, this, &QSerialComLink::onError);
    connect(&m_port, &QSerialPort::readyRead, this, &QSerialComLink::noteArrival);
    connect(&m_port, &QSerialPort::readyRead, this, &ComLink::bytesWaiting);
}

QSerialComLink::~QSerialComLink() = default;

OpenOutcome QSerialComLink::OPENCOM(const QByteArray &text)
{
    closePort();

    const auto parsed = parseSettings(std::string_view(text.constData(), size_t(text.size())));
    if (const auto *error = std::get_if<SettingsError>(&parsed))
        return {OpenFailure::Malformed, error->field, {}};
    const auto &settings = std::get<SerialSettings>(parsed);

    const auto stopBits = toQt(settings.stopBits, settings.dataBits);
    if (!stopBits)
        return {OpenFailure::NotApplied, SettingsField::StopBits, {}};

    const QString path = devicePath(settings.port);
    m_port.setPortName(path);
    m_port.setBaudRate(settings.baud);
    m_port.setParity(toQt(settings.parity));
    m_port.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits));
    m_port.setStopBits(*stopBits);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setReadBufferSize(readBufferBytes);

    if (m_port.open(QIODevice::ReadWrite)) {
#ifdef Q_OS_LINUX
        if (const auto field = settingNotTaken(int(m_port.handle()), settings, *stopBits)) {
            closePort();
            return {OpenFailure::NotApplied, *field, {}};
        }
#endif
#ifndef Q_OS_WIN
        std::lock_guard lock(m_sendMutex);
        m_sendFd = int(m_port.handle());
#endif
        return {};
    }

    OpenOutcome outcome;
    outcome.systemMessage = m_port.errorString();
    outcome.failure = failureOf(m_port.error(), path, outcome.systemMessage);
    m_port.clearError();
    return outcome;
}

void QSerialComLink::CLOSECOM()
{
    closePort();
}

bool QSerialComLink::sendsFromAnyThread() const
{
#ifndef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

void QSerialComLink::SENDBYTE(qint16 value)
{
    const char byte = static_cast<char>(static_cast<quint8>(value));
#ifndef Q_OS_WIN
    // Straight to the descriptor, from whichever thread: QSerialPort's own write would
    // queue the byte for its thread's event loop.
    std::lock_guard lock(m_sendMutex);
    if (m_sendFd < 0 || m_closeQueued)
        return;
    sendWaiting();
    if (m_unsent.isEmpty()) {
        for (;;) {
            const ssize_t n = ::write(m_sendFd, &byte, 1);
            if (n == 1)
                return;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                return; // the device is gone: its loss is told from the port's own thread
            break;
        }
    }
    // No room: the byte waits behind those that wait, bounded as the reading side is.
    if (m_unsent.size() >= readBufferBytes) {
        qCDebug(lcLink) << "far end not reading, byte dropped" << value;
        return;
    }
    m_unsent.append(byte);
    if (!std::exchange(m_roomAsked, true))
        QMetaObject::invokeMethod(
            this, [this] { armRoom(); }, Qt::QueuedConnection);
#else
    if (!m_port.isOpen() || m_closeQueued)
        return;
    m_port.write(&byte, 1);
    // write() only queues; without flush() the byte would wait for the event loop, and
    // so for the end of the pause that usually follows it.
    m_port.flush();
#endif
}

void QSerialComLink::sendWaiting()
{
#ifndef Q_OS_WIN
    while (!m_unsent.isEmpty() && m_sendFd >= 0) {
        const ssize_t n = ::write(m_sendFd, m_unsent.constData(), size_t(m_unsent.size()));
        if (n > 0) {
            m_unsent.remove(0, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            m_unsent.clear(); // gone: the loss is told from the port's own thread
        return;
    }
#endif
}

void QSerialComLink::armRoom()
{
#ifndef Q_OS_WIN
    std::lock_guard lock(m_sendMutex);
    m_roomAsked = false;
    if (m_unsent.isEmpty() || m_sendFd < 0)
        return;
    if (!m_room || m_room->socket() != m_sendFd) {
        delete m_room;
        m_room = new QSocketNotifier(m_sendFd, QSocketNotifier::Write, this);
        connect(m_room, &QSocketNotifier::activated, this, [this] {
            std::lock_guard lock(m_sendMutex);
            sendWaiting();
            if (m_unsent.isEmpty() && m_room)
                m_room->setEnabled(false);
        });
    }
    m_room->setEnabled(true);
#endif
}

qint16 QSerialComLink::READBYTE()
{
    if (m_receivedPos == m_received.size()) {
        if (!m_port.isOpen() || m_closeQueued || m_port.bytesAvailable() == 0)
            return -1;
        m_received = m_port.readAll();
        m_receivedPos = 0;
        if (m_received.isEmpty())
            return -1;
    }
    forgetArrivalsTaken();
    ++m_handedOut;
    return static_cast<quint8>(m_received.at(m_receivedPos++));
}

qsizetype QSerialComLink::readAvailable(char *out, qsizetype max)
{
    forgetArrivalsTaken();
    // What READBYTE took from the port but has not handed out comes first.
    qsizetype n = qMin(max, m_received.size() - m_receivedPos);
    std::memcpy(out, m_received.constData() + m_receivedPos, size_t(n));
    m_receivedPos += n;
    if (n < max && m_port.isOpen() && !m_closeQueued && m_port.bytesAvailable() > 0) {
        // Straight from the port's buffer, without the copy readAll() would make.
        const qint64 read = m_port.read(out + n, max - n);
        if (read > 0)
            n += qsizetype(read);
    }
    m_handedOut += n;
    return n;
}

void QSerialComLink::takeArrivals(qsizetype count, ReceivedRuns &runs)
{
    runs.clear();
    const qint64 end = m_handedOut;
    qint64 at = end - count;
    // Bytes no mark covers (none should be) count as come now.
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < m_arrivals.size() && at < end; ++i) {
        const qint64 until = i + 1 < m_arrivals.size() ? m_arrivals[i + 1].from : m_noted;
        if (until <= at)
            continue;
        if (m_arrivals[i].from > at) {
            runs.push_back({qsizetype(m_arrivals[i].from - at), now});
            at = m_arrivals[i].from;
        }
        const qint64 last = qMin(until, end);
        runs.push_back({qsizetype(last - at), m_arrivals[i].at});
        at = last;
    }
    if (at < end)
        runs.push_back({qsizetype(end - at), now});
}

void QSerialComLink::noteArrival()
{
    const qint64 received = m_handedOut + (m_received.size() - m_receivedPos) + m_port.bytesAvailable();
    if (received <= m_noted)
        return;
    // Bounded against a reader that never takes: past this the newest bytes share the
    // newest mark's time, earlier by at most the time between two reports.
    constexpr size_t maxMarks = 1 << 16;
    if (m_arrivals.size() < maxMarks)
        m_arrivals.push_back({m_noted, std::chrono::steady_clock::now()});
    m_noted = received;
}

// Called before a read: the marks of bytes handed out before it are done with.
void QSerialComLink::forgetArrivalsTaken()
{
    while (m_arrivals.size() >= 2 && m_arrivals[1].from <= m_handedOut)
        m_arrivals.pop_front();
}

void QSerialComLink::DTR(qint16 state)
{
    // A pseudo-terminal has no modem lines and refuses this; that is no failure of the link.
    if (m_port.isOpen())
        m_port.setDataTerminalReady(state != 0);
}

void QSerialComLink::RTS(qint16 state)
{
    if (m_port.isOpen())
        m_port.setRequestToSend(state != 0);
}

void QSerialComLink::DELAY(double milliseconds)
{
    m_pause(milliseconds);
}

void QSerialComLink::onError(QSerialPort::SerialPortError error)
{
    // A vanished device keeps raising errors thousands of times a second while isOpen()
    // stays true; close it on the first one. Closing is deferred because the error may
    // come from inside one of QSerialPort's own calls.
    if (error != QSerialPort::NoError)
        qCDebug(lcLink) << "error" << error << m_port.errorString();
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!m_port.isOpen() || m_closeQueued)
        return;
    m_closeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_closeQueued)
                return; // closed meanwhile, and perhaps opened again
            closePort();
            emit linkLost();
        },
        Qt::QueuedConnection);
}

void QSerialComLink::closePort()
{
    {
        std::lock_guard lock(m_sendMutex);
        m_sendFd = -1;
        m_unsent.clear();
        delete m_room; // its descriptor closes with the port
        m_room = nullptr;
    }
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    m_closeQueued = false;
    m_received.clear();
    m_receivedPos = 0;
    m_arrivals.clear();
    m_handedOut = 0;
    m_noted = 0;
}

} // namespace ledterm
