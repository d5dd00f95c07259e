#pragma once

#include "device/commandsequences.h"
#include "device/valueentry.h"
#include "monitor/receivelog.h"
#include "pattern/patterngrid.h"
#include "serial/comlink.h"
#include "serial/portsuggestions.h"

#include <QWidget>

#include <memory>

class QTimer;

namespace ledterm {

class PortCompleter;
class WindowGoneWatch;

// The program's one window: builds its controls from the control table and turns their
// events into the calls of the link. Each handler runs to its end before the next event
// is acted on, also while it pauses.
class Terminal : public QWidget {
    Q_OBJECT
public:
    explicit Terminal(ComLink &link, QWidget *parent = nullptr);
    ~Terminal() override;

    // Where the settings box's port suggestions come from (the system's ports by default).
    void setPortLister(PortLister lister);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    template <typename Widget>
    Widget *control(const QString &name) const;
    void buildControls();
    void connectHandlers();

    // Runs one handler; a tick or a close that falls due meanwhile follows after it.
    template <typename Handler>
    void handle(Handler handler);
    void afterHandler();

    void pollTick();
    void exitProgram();
    void runCloseSequence();

    ComLink &m_link;
    QTimer *m_pollTimer = nullptr;
    std::unique_ptr<DeviceCommands> m_commands;
    std::unique_ptr<ValueEntry> m_valueEntry;
    std::unique_ptr<PatternGrid> m_pattern;
    std::unique_ptr<ReceiveLog> m_receiveLog;
    std::unique_ptr<WindowGoneWatch> m_goneWatch;
    PortCompleter *m_portCompleter = nullptr;

    int m_handlerDepth = 0;
    bool m_tickDue = false;
    bool m_closeDue = false;
    bool m_ended = false; // the close sequence has run and the program is going
    QString m_openedText;  // the settings text of the last open, for the lost-link status
};

} // namespace ledterm
