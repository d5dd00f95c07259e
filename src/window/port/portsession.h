#pragma once

#include "gate/handlergate.h"
#include "gate/portstate.h"

#include <QObject>
#include <QString>

class QLineEdit;
class QPushButton;

namespace ledterm {

class StatusLine;

// The window's controls the port session runs: the settings box it opens from, the
// status line it tells the outcome in, and the three designed buttons.
struct PortControls {
    QLineEdit *settings = nullptr; // Text1
    QLineEdit *status = nullptr;   // Text2
    QPushButton *open = nullptr;   // Command8, "OTEVŘÍT COM"
    QPushButton *close = nullptr;  // Command9
    QPushButton *change = nullptr; // Command1, closes so that another port can be named
};

// The port as the window shows it: the designed buttons that open, close and change it
// run here, through the gate, and the status line tells the outcome. Whether the port is
// open is the PortState's alone; this only tells it in the window's words.
class PortSession : public QObject {
    Q_OBJECT
public:
    PortSession(HandlerGate &gate, PortState &state, const PortControls &controls, QObject *parent = nullptr);

    bool isOpen() const { return m_state.isOpen(); }
    // The settings text of the last open, also after the port was closed or lost.
    const QString &openedText() const { return m_state.openedText(); }
    PortState &state() const { return m_state; }

    // Opens the port named by this settings text through the gate, as "OTEVŘÍT COM" opens
    // the box's text: the same status line and signals. For an open the program makes by
    // itself; cause names it in the session log.
    void openText(const QString &settingsText, const HandlerCause &cause);
    // The status line tells this verdict on the settings text.
    void showStatus(const QString &settingsText, const QString &verdict);
    // A port by this device name is not remembered as the last opened when it opens: a
    // line that goes with the program (the demo's), which the next start would suggest dead.
    void setUnremembered(const QString &device) { m_unremembered = device; }

signals:
    // The user pressed one of the port's buttons; its handler may still wait in the gate.
    void userAsked();
    // After every press of "OTEVŘÍT COM", whatever came of it.
    void openAttempted();
    void opened(const QString &settingsText);
    void openFailed(const QString &settingsText, const QString &reason);
    // The close button, with the settings box's text.
    void closed(const QString &settingsText);
    void lost(const QString &settingsText);

private:
    void open();
    void openWith(const QString &settingsText);
    void close();

    HandlerGate &m_gate;
    PortState &m_state;
    PortControls m_controls;
    StatusLine *m_status;
    QString m_unremembered;
};

} // namespace ledterm
