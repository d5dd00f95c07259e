#pragma once

#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "window/terminalcontrols.h"

#include <QObject>
#include <QString>

namespace ledterm {

class StatusLine;

// The port as the window's features see it: the designed buttons that open, close and
// change it run here, through the gate; the status line tells the outcome; and whether
// it is open has this one owner, which says so by its signals.
class PortSession : public QObject {
    Q_OBJECT
public:
    PortSession(HandlerGate &gate, PacedLink &link, const TerminalControls &controls, QObject *parent = nullptr);

    bool isOpen() const { return m_open; }
    // The settings text of the last open, also after the port was closed or lost.
    const QString &openedText() const { return m_openedText; }

    // Opens the port named by this settings text through the gate, as "OTEVŘÍT COM" opens
    // the box's text: the same status line and signals. For an open the program makes by
    // itself; cause names it in the session log.
    void openText(const QString &settingsText, const HandlerCause &cause);
    // The status line tells this verdict on the settings text.
    void showStatus(const QString &settingsText, const QString &verdict);

signals:
    // After every press of "OTEVŘÍT COM", whatever came of it.
    void openAttempted();
    // Before an open: the port that was open, if any, closes and what was meant for it
    // has nowhere to go.
    void aboutToOpen();
    void opened(const QString &settingsText);
    void openFailed(const QString &settingsText, const QString &reason);
    void closed(const QString &settingsText);
    void lost(const QString &settingsText);
    void openChanged(bool open);

private:
    void open();
    void openWith(const QString &settingsText);
    void close();
    void setOpen(bool open);

    HandlerGate &m_gate;
    PacedLink &m_link;
    const TerminalControls &m_controls;
    StatusLine *m_status;
    QString m_openedText;
    bool m_open = false;
};

} // namespace ledterm
