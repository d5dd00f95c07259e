#pragma once

#include "linepacer.h"
#include "picaxeside.h"
#include "replyqueue.h"

#include "serial/comlink.h"
#include "serial/portsuggestions.h"

#include <QByteArray>
#include <QMetaType>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

namespace ledterm {

// The port name that opens the virtual module ("VIRTUAL:2400,N,8,1"), in any case. No serial
// port of that name can be opened while the program offers the module.
inline constexpr char virtualModulePort[] = "VIRTUAL";
// Whether a settings text, in the bytes OPENCOM takes, names the virtual module.
bool namesVirtualModule(const QByteArray &settings);
// The module as the settings box suggests it, after the ports the system has.
QList<PortSuggestion> withVirtualModule(QList<PortSuggestion> ports);

// The device emulator's PICAXE + MAX7219 + matrix inside the program, behind a link of its
// own, for a demo without a second process or a pseudo-terminal (Windows has none). The
// line is kept as a real one would carry it at the settings' rate: each byte reaches the
// module one frame time after the one before has, the module writes its register when the
// data byte has come and answers each write with the emulator's line ("D1=24", CR LF), whose
// bytes come back a frame time apart through the emulator's own reply queue and pacer.
// Every time is exact, not a timer's: a read takes what has arrived by then, however late
// the event loop turned; the timer only tells (bytesWaiting, moduleChanged). Works on any
// thread with an event loop; what it tells crosses threads queued.
class VirtualComLink : public ComLink {
    Q_OBJECT
public:
    using Pause = std::function<void(double milliseconds)>;
    explicit VirtualComLink(Pause pause, QObject *parent = nullptr);

    OpenOutcome OPENCOM(const QByteArray &settings) override;
    void CLOSECOM() override;
    void SENDBYTE(qint16 value) override;
    qint16 READBYTE() override;
    qsizetype readAvailable(char *out, qsizetype max) override;
    void takeArrivals(qsizetype count, ReceivedRuns &runs) override;
    // The module has no modem lines, as the emulator's pseudo-terminal has none.
    void DTR(qint16) override { }
    void RTS(qint16) override { }
    void DELAY(double milliseconds) override;

    bool isOpen() const { return m_open; }
    // The module as it stands after what has reached it by now.
    const ledemu::PicaxeSide &module();

    // As the emulator's: the replies the line has not yet carried wait up to this much.
    static constexpr std::size_t replyBoundBytes = 1 << 16;
    // What has come back and not been read, as much as the serial link's read buffer holds;
    // beyond it the line back waits, as a sender waits on a full pseudo-terminal.
    static constexpr std::size_t receiveBoundBytes = 1 << 20;

signals:
    // The module took bytes: its registers, its matrix, and whether an address waits.
    void moduleChanged(const ledemu::PicaxeSide &module);

private:
    using Clock = std::chrono::steady_clock;
    double nowMs() const;
    // Runs the line and the module up to nowMs, in the order things happen on it.
    void advance(double nowMs);
    void schedule(double nowMs);
    void tell();
    // When the next reply byte leaves; never while nothing waits or the reader's room is full.
    double nextBackMs() const;

    Pause m_pause;
    const Clock::time_point m_epoch = Clock::now();
    bool m_open = false;
    ledemu::PicaxeSide m_side;
    ledemu::LinePacer m_out{2400};  // toward the module
    ledemu::LinePacer m_back{2400}; // the replies' way
    struct OnWire {
        quint8 byte;
        double arrivesAtMs;
    };
    std::deque<OnWire> m_toModule;
    ledemu::ReplyQueue m_replies{replyBoundBytes};
    struct Received {
        char byte;
        double atMs;
    };
    std::deque<Received> m_received; // come back, not yet handed out
    std::vector<double> m_lastRead;  // when the bytes of the last read came
    QTimer m_timer;                  // the next thing on the line
    bool m_tellQueued = false;
    bool m_moduleTouched = false;
    bool m_bytesCame = false;
};

} // namespace ledterm

Q_DECLARE_METATYPE(ledemu::PicaxeSide)
