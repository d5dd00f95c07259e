#include "win32comlink.h"

#include "win32portrules.h"

#include <QString>
#include <QThread>

#include <windows.h>

#include <cstring>

namespace ledterm {
namespace {

// Enough for a second of the fastest line while the window is busy; beyond it the driver
// holds the bytes, so a flood cannot grow memory without bound.
constexpr qsizetype readBufferBytes = 1 << 20;
// Often enough that a byte's arrival time is known to a hundredth of a second; a read
// that finds nothing costs one system call.
constexpr int pollMs = 10;
// A write that cannot leave (a line held by flow control we never asked for) gives up
// instead of hanging the window.
constexpr DWORD writeTimeoutMs = 2000;

static_assert(NOPARITY == 0 && ODDPARITY == 1 && EVENPARITY == 2 && MARKPARITY == 3 && SPACEPARITY == 4);
static_assert(ONESTOPBIT == 0 && ONE5STOPBITS == 1 && TWOSTOPBITS == 2);

HANDLE handleOf(void *h)
{
    return static_cast<HANDLE>(h);
}

QString systemMessage(DWORD error)
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message = n ? QString::fromWCharArray(text, int(n)).trimmed() : QStringLiteral("chyba %1").arg(error);
    if (text)
        LocalFree(text);
    return message;
}

bool isFolder(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Win32Line lineOf(const DCB &dcb)
{
    return {dcb.BaudRate, dcb.ByteSize, dcb.Parity, dcb.StopBits};
}

} // namespace

Win32ComLink::Win32ComLink(Pause pause, QObject *parent)
    : ComLink(parent)
    , m_pause(std::move(pause))
    , m_handle(INVALID_HANDLE_VALUE)
{
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &Win32ComLink::onPoll);
}

Win32ComLink::~Win32ComLink()
{
    closePort();
}

bool Win32ComLink::isOpen() const
{
    return m_handle != INVALID_HANDLE_VALUE && !m_lost;
}

OpenOutcome Win32ComLink::OPENCOM(const QByteArray &text)
{
    closePort();

    const auto parsed = parseSettings(std::string_view(text.constData(), size_t(text.size())));
    if (const auto *error = std::get_if<SettingsError>(&parsed))
        return {OpenFailure::Malformed, error->field, {}};
    const auto &settings = std::get<SerialSettings>(parsed);

    const Win32LineRequest request = win32LineOf(settings);
    if (request.impossible)
        return {OpenFailure::NotApplied, *request.impossible, {}};
    const auto device = win32DevicePath(settings.port);
    if (!device)
        return {OpenFailure::NotFound, SettingsField::Port, {}};
    const std::wstring path = QString::fromUtf8(device->data(), qsizetype(device->size())).toStdWString();

    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return {win32OpenFailure(error, isFolder(path)), SettingsField::Port, systemMessage(error)};
    }

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb)) {
        // Opened, but not a serial port: a file, a printer, a console.
        CloseHandle(handle);
        return {OpenFailure::NotSerialPort, SettingsField::Port, {}};
    }
    dcb.fBinary = TRUE;
    dcb.fParity = request.line.parity != NOPARITY;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = FALSE; // an overrun or a framing error must not stop the port
    // One setting at a time, so that a refusal names the setting the port cannot take.
    const std::pair<SettingsField, void (*)(DCB &, const Win32Line &)> steps[] = {
        {SettingsField::Baud, [](DCB &d, const Win32Line &l) { d.BaudRate = l.baud; }},
        {SettingsField::DataBits, [](DCB &d, const Win32Line &l) { d.ByteSize = l.byteSize; }},
        {SettingsField::Parity, [](DCB &d, const Win32Line &l) { d.Parity = l.parity; }},
        {SettingsField::StopBits, [](DCB &d, const Win32Line &l) { d.StopBits = l.stopBits; }},
    };
    for (const auto &[field, apply] : steps) {
        apply(dcb, request.line);
        if (!SetCommState(handle, &dcb)) {
            CloseHandle(handle);
            return {OpenFailure::NotApplied, field, {}};
        }
    }
    DCB held{};
    held.DCBlength = sizeof held;
    if (GetCommState(handle, &held)) {
        if (const auto field = win32SettingNotTaken(request.line, lineOf(held))) {
            CloseHandle(handle);
            return {OpenFailure::NotApplied, *field, {}};
        }
    }

    // A read returns at once with what is waiting; a write waits for the driver at most so long.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = writeTimeoutMs;
    if (!SetCommTimeouts(handle, &timeouts)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        return {OpenFailure::Other, SettingsField::Port, systemMessage(error)};
    }
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);

    std::lock_guard lock(m_sendMutex);
    m_handle = handle;
    m_poll.start();
    return {};
}

void Win32ComLink::CLOSECOM()
{
    closePort();
}

void Win32ComLink::SENDBYTE(qint16 value)
{
    std::lock_guard lock(m_sendMutex);
    if (!isOpen())
        return;
    const char byte = static_cast<char>(static_cast<quint8>(value));
    DWORD written = 0;
    if (WriteFile(handleOf(m_handle), &byte, 1, &written, nullptr))
        return;
    // The poll timer is the link's thread's to stop.
    if (QThread::currentThread() == thread())
        lose();
    else
        QMetaObject::invokeMethod(
            this, [this] { lose(); }, Qt::QueuedConnection);
}

bool Win32ComLink::takeFromPort()
{
    if (!isOpen())
        return false;
    const qsizetype waiting = m_received.size() - m_receivedPos;
    if (waiting >= readBufferBytes)
        return false;
    if (m_receivedPos > 0) {
        m_received.remove(0, m_receivedPos);
        m_receivedPos = 0;
    }
    const qsizetype before = m_received.size();
    const qsizetype room = readBufferBytes - before;
    m_received.resize(before + qMin<qsizetype>(room, 4096));
    DWORD got = 0;
    const BOOL ok = ReadFile(handleOf(m_handle), m_received.data() + before, DWORD(m_received.size() - before), &got,
                             nullptr);
    m_received.resize(before + qsizetype(got));
    if (!ok) {
        lose();
        return false;
    }
    if (got == 0)
        return false;
    m_waitingRuns.push_back({qsizetype(got), std::chrono::steady_clock::now()});
    return true;
}

qint16 Win32ComLink::READBYTE()
{
    if (m_receivedPos == m_received.size() && !takeFromPort())
        return -1;
    if (!m_waitingRuns.empty() && --m_waitingRuns.front().bytes == 0)
        m_waitingRuns.pop_front();
    return static_cast<quint8>(m_received.at(m_receivedPos++));
}

qsizetype Win32ComLink::readAvailable(char *out, qsizetype max)
{
    m_lastRuns.clear();
    qsizetype n = 0;
    while (n < max) {
        if (m_receivedPos == m_received.size() && !takeFromPort())
            break;
        const qsizetype take = qMin(max - n, m_received.size() - m_receivedPos);
        std::memcpy(out + n, m_received.constData() + m_receivedPos, size_t(take));
        m_receivedPos += take;
        n += take;
        // The runs these bytes came in, split where the read ends inside one.
        for (qsizetype left = take; left > 0 && !m_waitingRuns.empty();) {
            ReceivedRun &front = m_waitingRuns.front();
            const qsizetype part = qMin(left, front.bytes);
            m_lastRuns.push_back({part, front.at});
            front.bytes -= part;
            left -= part;
            if (front.bytes == 0)
                m_waitingRuns.pop_front();
        }
    }
    return n;
}

void Win32ComLink::takeArrivals(qsizetype count, ReceivedRuns &runs)
{
    runs.clear();
    // The last read's runs, from its end back over count bytes.
    qsizetype left = count;
    for (auto it = m_lastRuns.rbegin(); it != m_lastRuns.rend() && left > 0; ++it) {
        const qsizetype part = qMin(left, it->bytes);
        runs.insert(runs.begin(), {part, it->at});
        left -= part;
    }
    if (left > 0)
        runs.insert(runs.begin(), {left, std::chrono::steady_clock::now()});
}

void Win32ComLink::DTR(qint16 state)
{
    // A port without modem lines refuses this; that is no failure of the link.
    if (isOpen())
        EscapeCommFunction(handleOf(m_handle), state != 0 ? SETDTR : CLRDTR);
}

void Win32ComLink::RTS(qint16 state)
{
    if (isOpen())
        EscapeCommFunction(handleOf(m_handle), state != 0 ? SETRTS : CLRRTS);
}

void Win32ComLink::DELAY(double milliseconds)
{
    m_pause(milliseconds);
}

void Win32ComLink::onPoll()
{
    // Taken even while bytes wait, so that each byte's time is when it came.
    if (takeFromPort())
        emit bytesWaiting();
}

void Win32ComLink::lose()
{
    if (m_lost)
        return;
    m_lost = true;
    m_poll.stop();
    // Deferred: the failure may come from inside a handler's SENDBYTE or READBYTE.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_lost)
                return; // closed meanwhile, and perhaps opened again
            closePort();
            emit linkLost();
        },
        Qt::QueuedConnection);
}

void Win32ComLink::closePort()
{
    m_poll.stop();
    std::lock_guard lock(m_sendMutex);
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(handleOf(m_handle));
    m_handle = INVALID_HANDLE_VALUE;
    m_lost = false;
    m_received.clear();
    m_receivedPos = 0;
    m_waitingRuns.clear();
    m_lastRuns.clear();
}

} // namespace ledterm
