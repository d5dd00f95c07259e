#pragma once

#include "handlergate.h"
#include "terminalcontrols.h"
#include "windowlink.h"

#include "device/commandsequences.h"
#include "device/valueentry.h"
#include "monitor/receivelog.h"
#include "pattern/patterngrid.h"
#include "serial/comlink.h"
#include "serial/portsuggestions.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace ledterm {

class PortCompleter;
class WindowGoneWatch;

// The program's one window: builds its controls from the control table and turns their
// events into the calls of the link. Every handler goes through one gate, so each runs to
// its end before the next, also while it pauses.
class Terminal : public QWidget {
    Q_OBJECT
public:
    explicit Terminal(ComLink &link, QWidget *parent = nullptr);
    ~Terminal() override;

    // Where the settings box's port suggestions come from (the system's ports by default).
    void setPortLister(PortLister lister);

    const TerminalControls &controls() const { return m_controls; }
    HandlerGate &gate() { return m_gate; }
    // The link every handler sends through; it tells each byte sent.
    WindowLink &link() { return m_windowLink; }

signals:
    void portOpened(const QString &settingsText);
    void portOpenFailed(const QString &settingsText, const QString &reason);
    void portClosed(const QString &settingsText);
    void portLost(const QString &settingsText);
    // Every byte the receive drain took, in order, a batch at a time.
    void bytesReceived(QByteArrayView bytes);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void onClick(QPushButton *button, std::function<void()> handler);

    void pollTick();
    // The poll timer sleeps while a tick would change nothing, and wakes on the 100 ms grid.
    void sleepIfNothingToDo();
    void wake();
    void exitProgram();
    void runCloseSequence();

    WindowLink m_windowLink;
    ComLink &m_link; // m_windowLink, as the handlers see it
    HandlerGate m_gate;
    TerminalControls m_controls;
    QTimer *m_pollTimer = nullptr;
    QTimer m_wakeTimer;             // brings the poll timer back on its grid; no control
    QElapsedTimer m_sincePollStart; // the grid's origin
    bool m_sleeping = false;
    bool m_cellsChanged = true;     // the column boxes have not shown the cells yet
    bool m_receivedSinceSleep = false;
    QTimer m_trimTimer;             // gives freed heap back once a burst is well over
    std::unique_ptr<DeviceCommands> m_commands;
    std::unique_ptr<ValueEntry> m_valueEntry;
    std::unique_ptr<PatternGrid> m_pattern;
    std::unique_ptr<ReceiveLog> m_receiveLog;
    std::unique_ptr<WindowGoneWatch> m_goneWatch;
    PortCompleter *m_portCompleter = nullptr;

    QString m_entrySeen;   // the value entry's text when its handler last looked
    QString m_openedText;  // the settings text of the last open, for the lost-link status
    bool m_inCloseEvent = false;
};

} // namespace ledterm
