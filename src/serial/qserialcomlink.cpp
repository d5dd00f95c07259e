#include "qserialcomlink.h"

#include "pause.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
#include <unistd.h>
#include <cerrno>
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

QSerialPort::StopBits toQt(SerialSettings::StopBits s)
{
    switch (s) {
    case SerialSettings::StopBits::One: return QSerialPort::OneStop;
    case SerialSettings::StopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    case SerialSettings::StopBits::Two: return QSerialPort::TwoStop;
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

} // namespace

QSerialComLink::QSerialComLink(QObject *parent)
    : ComLink(parent)
{
    connect(&m_port, &QSerialPort::errorOccurred, this, &QSerialComLink::onError);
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

    const QString path = devicePath(settings.port);
    m_port.setPortName(path);
    m_port.setBaudRate(settings.baud);
    m_port.setParity(toQt(settings.parity));
    m_port.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits));
    m_port.setStopBits(toQt(settings.stopBits));
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setReadBufferSize(readBufferBytes);

    if (m_port.open(QIODevice::ReadWrite))
        return {};

    OpenOutcome outcome;
    switch (m_port.error()) {
    case QSerialPort::DeviceNotFoundError: outcome.failure = OpenFailure::NotFound; break;
    case QSerialPort::PermissionError: outcome.failure = permissionFailure(path); break;
    default:
        outcome.failure = OpenFailure::Other;
        outcome.systemMessage = m_port.errorString();
        break;
    }
    m_port.clearError();
    return outcome;
}

void QSerialComLink::CLOSECOM()
{
    closePort();
}

void QSerialComLink::SENDBYTE(qint16 value)
{
    if (!m_port.isOpen() || m_closeQueued)
        return;
    const char byte = static_cast<char>(static_cast<quint8>(value));
    m_port.write(&byte, 1);
    // write() only queues; without flush() the byte would wait for the event loop, and
    // so for the end of the pause that usually follows it.
    m_port.flush();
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
    return static_cast<quint8>(m_received.at(m_receivedPos++));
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
    pauseHandler(milliseconds);
}

void QSerialComLink::onError(QSerialPort::SerialPortError error)
{
    // A vanished device keeps raising errors thousands of times a second while isOpen()
    // stays true; close it on the first one. Closing is deferred because the error may
    // come from inside one of QSerialPort's own calls.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!m_port.isOpen() || m_closeQueued)
        return;
    m_closeQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        if (!m_closeQueued)
            return; // closed meanwhile, and perhaps opened again
        closePort();
        emit linkLost();
    }, Qt::QueuedConnection);
}

void QSerialComLink::closePort()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    m_closeQueued = false;
    m_received.clear();
    m_receivedPos = 0;
}

} // namespace ledterm
