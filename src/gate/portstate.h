#pragma once

#include "gate/handlergate.h"
#include "serial/comlink.h"

#include <QObject>
#include <QString>

namespace ledterm {

// How an open port's session ended: closed on purpose, lost (the adapter was pulled), or
// closed by the open of another (or the same) port.
enum class PortEnd { Closed, Lost, Reopened };

// The one owner of whether the port is open, without a widget: what opens and closes it,
// and one signal when what was sent for the open port has nowhere to go any more. Opens
// and closes are made inside a handler of the gate; a loss is told at once.
class PortState : public QObject {
    Q_OBJECT
public:
    PortState(ComLink &link, HandlerGate &gate, QObject *parent = nullptr);

    bool isOpen() const { return m_open; }
    // The settings text of the last open, also after the port was closed or lost.
    const QString &openedText() const { return m_openedText; }

    // Opens the port this settings text names; the port that was open is let go first.
    OpenOutcome open(const QString &settingsText);
    // Lowers the modem lines and closes; also when nothing is open, so the device always
    // sees the same end of the line.
    void close();

signals:
    void opened(const QString &settingsText);
    void openFailed(const QString &settingsText, const ledterm::OpenOutcome &outcome);
    // The open port's session is over: whatever waited to be sent to it is dropped.
    void ended(ledterm::PortEnd reason, const QString &settingsText);
    void openChanged(bool open);

private:
    void end(PortEnd reason);

    ComLink &m_link;
    QString m_openedText;
    bool m_open = false;
};

} // namespace ledterm
