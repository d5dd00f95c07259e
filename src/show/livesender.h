#pragma once

#include "device/deviceshadow.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "gate/pace.h"
#include "gate/pairrun.h"
#include "gate/portstate.h"
#include "pattern/patternops.h"

#include <QObject>
#include <QString>

#include <array>
#include <deque>
#include <functional>

namespace ledterm {

// While on and the port is open, sends each column whose byte differs from what the
// device was last sent as its register write, one write per turn of the gate at the pace,
// so drawing goes on meanwhile and a button pressed meanwhile runs as soon as the write is
// complete. Columns go in the order they first changed, each with the byte it has when its
// turn comes; turning on sends every column the device may not show.
class LiveSender : public QObject {
    Q_OBJECT
public:
    // The eight column bytes to send now (the grid's pattern through the orientation).
    using Wanted = std::function<Pattern()>;

    LiveSender(HandlerGate &gate, PacedLink &link, const DeviceShadow &shadow, const Pace &pace, const PortState &port,
               HandlerCause cause, QObject *parent = nullptr);

    // What it follows; nothing is sent while there is none.
    void setWanted(Wanted wanted) { m_wanted = std::move(wanted); }

    // Off, or a closed port, drops the columns that wait; a write under way is completed.
    void setEnabled(bool on);
    bool active() const { return m_enabled && m_port.isOpen() && m_wanted; }
    bool enabled() const { return m_enabled; }
    // What its writes are called in the session log, and its switch in the window.
    const QString &caption() const { return m_caption; }
    // The pattern changed: the columns that now differ from the device go.
    void patternChanged();

    const PairRun &run() const { return m_run; }

signals:
    // Turned on or off, by whoever asked (the grid's check mark, a stop of the lane).
    void enabledChanged(bool on);
    // Live sending waits for the data to a hand-typed address, or goes on (nothing).
    void held(std::optional<quint8> address);

private:
    void update();
    std::optional<PairRun::Step> next();
    void dropWaiting();

    const DeviceShadow &m_shadow;
    const PortState &m_port;
    Wanted m_wanted;
    const QString m_caption;
    PairRun m_run;
    bool m_enabled = false;
    std::deque<int> m_waiting; // columns in the order they first changed
    std::array<bool, gridSize> m_isWaiting{};
};

} // namespace ledterm
