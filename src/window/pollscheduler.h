#pragma once

#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "window/patterngrid.h"
#include "window/receivebox.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

namespace ledterm {

// The window's poll tick, `Timer1`: every 100 ms, through the gate, the receive box takes
// what came and the column boxes show the columns the model changed since. It sleeps while
// a tick would change nothing and wakes on its 100 ms grid when a byte comes or a cell
// changes; the heap a burst left behind is given back once the burst is well over.
class PollScheduler : public QObject {
    Q_OBJECT
public:
    PollScheduler(QWidget *window, HandlerGate &gate, PacedLink &link, ReceiveBox &receiveBox, PatternGrid &grid);

    void start();
    // Restarts the interval from now, as setting the timer's interval does.
    void restart();
    void stop();

private:
    void submitTick();
    void tick();
    void sleepIfNothingToDo();
    void wake();

    HandlerGate &m_gate;
    PacedLink &m_link;
    ReceiveBox &m_receiveBox;
    PatternGrid &m_grid;
    QTimer *m_pollTimer;            // Timer1, a child of the window
    QTimer m_wakeTimer;             // brings the poll timer back on its grid; no control
    QElapsedTimer m_sincePollStart; // the grid's origin
    bool m_sleeping = false;
    bool m_receivedSinceSleep = false;
    QTimer m_trimTimer; // gives freed heap back once a burst is well over
};

} // namespace ledterm
