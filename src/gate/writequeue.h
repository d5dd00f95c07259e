#pragma once

#include "device/commandsequences.h"
#include "device/deviceshadow.h"
#include "device/max7219registers.h"
#include "gate/handlercause.h"
#include "gate/handlergate.h"
#include "gate/pace.h"
#include "gate/pacedlink.h"
#include "gate/pairrun.h"
#include "gate/portstate.h"

#include <QObject>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace ledterm {

// One register write: the address and its data, or an address (a lone byte) alone.
struct Write {
    quint8 address = 0;
    std::optional<quint8> data;
    // Waits while the device holds an address typed by hand, so as not to split the user's
    // pair; a lone byte of the send line may be that pair's data and goes at once.
    bool keepsUserPairs = true;

    qsizetype bytes() const { return data ? 2 : 1; }
    friend bool operator==(const Write &, const Write &) = default;
};

// Bytes as writes, address first; an odd last byte is an address alone.
std::vector<Write> pairsOf(std::span<const quint8> bytes);
std::vector<Write> pairsOf(std::span<const SentByte> bytes);

// Column c (0 to 7) of the bytes as sent (after the module's orientation) to its digit.
inline Write columnWrite(int column, const std::array<quint8, max7219::digitCount> &sent)
{
    return {quint8(max7219::firstDigitRegister + column), sent[size_t(column)]};
}

// What a send refused for a closed port says, after what was refused ("Jas 3: ...");
// without one, as a sentence of its own.
QString closedPortRefusal(const QString &cause = {});

// The register writes of one kind of sender (the grid's tools, the send line), in the
// order they were asked for, one per turn of the gate at the pace; each is named in the
// session log by its own cause. Whatever waits is dropped when the port's session ends:
// it was meant for that port.
class WriteQueue : public QObject {
    Q_OBJECT
public:
    WriteQueue(HandlerGate &gate, PacedLink &link, const DeviceShadow &shadow, const Pace &pace, PortState &port,
               HandlerCause cause, QObject *parent = nullptr);

    // Queues the writes behind those waiting; sent runs once the last of them is through.
    // The writes are named by cause, or by the queue's own label when it is empty. A
    // closed port takes nothing: refused tells why, and it is false.
    bool send(const QString &cause, std::vector<Write> writes, std::function<void()> sent = {});
    // The next write, asked for when its turn comes, so it is as fresh as can be; nothing
    // when there is nothing more to send.
    using Source = std::function<std::optional<Write>()>;
    // Sends what source gives, write by write, once those waiting are through; the run
    // ends when it runs dry. A source followed before is dropped. Refused like send.
    bool follow(const QString &cause, Source source);
    // The write under way completes; what waits is dropped. What is sent meanwhile goes
    // once the stop is through, as a run of its own.
    void stop();
    // Drops everything, also what waits behind a stop.
    void drop();

    bool running() const { return m_run.running(); }
    bool stopping() const { return m_run.stopping(); }
    // Of the run under way (or the last one): bytes sent and bytes asked for.
    qsizetype sentBytes() const { return m_run.sentBytes(); }
    qsizetype totalBytes() const { return m_total; }
    // The same in register writes (a lone byte is a write too).
    qsizetype sentWrites() const { return m_sentWrites; }
    qsizetype totalWrites() const { return m_totalWrites; }
    const PairRun &run() const { return m_run; }

signals:
    // A run starts (nothing was under way).
    void started();
    void progress(qsizetype sentBytes, qsizetype totalBytes);
    // The run ended: all sent, or stopped.
    void finished(bool stopped);
    // Waits for the data to a hand-typed address, or goes on again (nothing).
    void held(std::optional<quint8> address);
    void refused(const QString &text);
    // A write's turn has come; its first byte goes next.
    void writeStarting(const ledterm::Write &write, const QString &cause);

private:
    struct Item {
        QString cause;
        Write write;
        std::function<void()> sent;
    };
    void start(qsizetype total, qsizetype writes);
    std::optional<PairRun::Step> next();

    PortState &m_port;
    HandlerCause m_cause;
    PairRun m_run;
    std::deque<Item> m_items;
    QString m_sourceCause;
    Source m_source;
    std::deque<Item> m_afterStop; // sent while a stop waits for its write
    qsizetype m_afterStopBytes = 0;
    qsizetype m_total = 0;
    qsizetype m_afterStopWrites = 0;
    qsizetype m_sentWrites = 0;
    qsizetype m_totalWrites = 0;
    std::function<void()> m_sentNow; // of the write under way
};

} // namespace ledterm
