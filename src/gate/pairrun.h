#pragma once

#include "device/deviceshadow.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "gate/pace.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace ledterm {

// Sends what one of the program's own tools has to send as register writes, one write
// (address, pause, data, pause at the pace) per turn of the gate, handed to the link's
// writer, which sends each byte at its time, to the microsecond, off the window's thread:
// between two writes the window answers, a button waits only for the write under way, and
// a stop or a close holds nothing longer than that write. While the device holds an
// address typed by hand and waits for its data, no write of ours starts: it would split
// the user's pair.
class PairRun : public QObject {
    Q_OBJECT
public:
    // One turn's bytes: a register write (address, data), or a lone byte the user sent.
    using Step = std::vector<quint8>;
    // The next step, asked for when its turn comes, so it is as fresh as can be; nothing
    // when there is nothing (more) to send.
    using Source = std::function<std::optional<Step>()>;

    enum class Ending {
        Continuous, // the run waits for more after the source runs dry (live sending)
        WhenEmpty,  // the run ends when the source runs dry
    };

    PairRun(HandlerGate &gate, PacedLink &link, const DeviceShadow &shadow, const Pace &pace, HandlerCause cause,
            QObject *parent = nullptr);

    // Starts sending what source gives; a run under way is stopped first. totalBytes is
    // what progress counts toward (0: not known).
    void start(Source source, Ending ending = Ending::WhenEmpty, qsizetype totalBytes = 0);
    // The source may have something again (a column changed).
    void poke();
    // The write under way completes; nothing else is sent.
    void stop();
    // Whether steps that start a pair wait while an address typed by hand waits for its
    // data (on by default; the send line's lone bytes may be that data).
    void setKeepsUserPairs(bool keep) { m_keepsUserPairs = keep; }
    // What the session log names the next writes by (one run may serve several tools).
    // The cause of the turns to come; a source that sets it in its turn names that turn too.
    void setCause(HandlerCause cause) { m_cause = std::move(cause); }

    bool running() const { return bool(m_source); }
    // Asked to stop, and the write under way not yet through.
    bool stopping() const { return running() && m_stopRequested; }
    // Sends, or is handed to the gate and about to.
    bool busy() const { return m_turnPending; }
    qsizetype sentBytes() const { return m_sent; }
    // The address a hand-typed pair waits with, while the run waits for it.
    std::optional<quint8> heldBy() const { return m_heldBy; }

signals:
    void progress(qsizetype sentBytes, qsizetype totalBytes);
    // The run ended: its source ran dry, or stopped.
    void finished(bool stopped);
    // The run waits for the data to a hand-typed address, or goes on again (nothing).
    void held(std::optional<quint8> address);

private:
    void schedule();
    void turn(std::function<void()> done);
    void sendStep(const Step &step);
    enum class After { Next, Wait, Finish };
    void endTurn(After next);
    void finish(bool stopped);
    void setHeld(std::optional<quint8> address);
    using Clock = WireWriter::Clock;

    HandlerGate &m_gate;
    PacedLink &m_link;
    const DeviceShadow &m_shadow;
    const Pace &m_pace;
    HandlerCause m_cause;
    Source m_source;
    Ending m_ending = Ending::WhenEmpty;
    qsizetype m_total = 0;
    qsizetype m_sent = 0;
    bool m_turnPending = false;
    bool m_stopRequested = false;
    bool m_keepsUserPairs = true;
    std::optional<quint8> m_heldBy;
    std::optional<Step> m_heldStep; // taken from the source, waits for the user's data
    std::function<void()> m_done;
};

} // namespace ledterm
