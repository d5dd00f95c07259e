#pragma once

#include "arrival.h"
#include "serialsettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

namespace ledterm {

// Why an open failed, so the status line can say it in words the user can act on.
enum class OpenFailure {
    None,
    Malformed,     // the settings text itself; field names which part
    NotFound,      // no such device
    AccessDenied,  // permissions (the dialout group on Linux)
    InUse,         // another program holds the port
    NotSerialPort, // a file or device that is no serial port (/dev/null, a regular file)
    Directory,     // the name is a directory's
    NotApplied,    // the port does not take a line setting; field names which, and it stays closed
    Other,         // anything else; systemMessage holds the system's words
};

struct OpenOutcome {
    OpenFailure failure = OpenFailure::None;
    SettingsField field = SettingsField::Port; // which field, for Malformed and NotApplied
    QString systemMessage;                     // the system's own words, when it gave any
    bool ok() const { return failure == OpenFailure::None; }
};

// The serial library the window talks to: one port at a time, bytes out and in, and the
// blocking pause between bytes. Every operation is harmless while no port is open.
class ComLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ComLink() override = default;

    // Opens the port named by the settings text ("COM1:2400,N,8,1"), closing any port
    // that is already open first.
    virtual OpenOutcome OPENCOM(const QByteArray &settings) = 0;
    virtual void CLOSECOM() = 0;
    // Sends one byte (0..255); it has reached the operating system when this returns.
    virtual void SENDBYTE(qint16 value) = 0;
    // Whether SENDBYTE may be called from another thread than the link's own, also while
    // that thread reads, or loses the port; opening, closing and the modem lines stay there.
    virtual bool sendsFromAnyThread() const { return false; }
    // The oldest received byte not yet returned (0..255), or -1 when none is waiting.
    // Never waits.
    virtual qint16 READBYTE() = 0;
    // Up to max of the received bytes READBYTE would return next, in order, copied to out;
    // how many were copied. Fewer than max means none was left waiting. Never waits. A link
    // that can hand them out in bulk does so; this one asks READBYTE for each.
    virtual qsizetype readAvailable(char *out, qsizetype max)
    {
        qsizetype n = 0;
        while (n < max) {
            const qint16 code = READBYTE();
            if (code == -1)
                break;
            if (code >= 0 && code <= 0xFF) // anything else is no byte, and READBYTE goes on
                out[n++] = char(quint8(code));
        }
        return n;
    }
    // When the count bytes that readAvailable just handed out came, as runs oldest first
    // whose lengths add up to count; asked right after that read. A link that does not
    // note arrivals says they came now.
    virtual void takeArrivals(qsizetype count, ReceivedRuns &runs)
    {
        runs.assign(1, ReceivedRun{count, std::chrono::steady_clock::now()});
    }
    virtual void DTR(qint16 state) = 0;
    virtual void RTS(qint16 state) = 0;
    // Returns once the given time has passed; the caller's handler waits meanwhile.
    virtual void DELAY(double milliseconds) = 0;

signals:
    // From the event loop when the open port stops working (the adapter was pulled); the
    // port is closed by then, so the link behaves as if none were open.
    void linkLost();
    // From the event loop when received bytes have come that READBYTE will hand out.
    void bytesWaiting();
};

// Lowers the modem lines, then closes: what closing, changing the port and ending share,
// so the device sees the same end of the line whichever way the port is let go.
inline void closeLink(ComLink &link)
{
    link.DTR(0);
    link.RTS(0);
    link.CLOSECOM();
}

} // namespace ledterm
