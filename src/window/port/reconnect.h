#pragma once

#include "gate/handlercause.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QAction;
class QLineEdit;
class QMenu;

namespace ledterm {

class PortSession;

// Opens the port again by itself after its device was unplugged, when the user asked for
// it in the status line's menu: watches every half second for the same device (its path
// on Unix, its COM name on Windows), or for the same USB adapter under /dev/serial/by-id
// (udev names it there by its serial number), and opens it with the same line settings through the port session, as a
// press of "OTEVŘÍT COM" would. Stops when the user opens or closes a port or turns it off.
class Reconnect : public QObject {
    Q_OBJECT
public:
    // statusLine is the line whose right-click menu holds the two entries.
    Reconnect(PortSession &session, QLineEdit *statusLine, QObject *parent = nullptr);

    bool isWatching() const { return m_watch.isActive(); }
    // The status line's own menu with the two entries below it.
    QMenu *makeMenu();

    static constexpr int watchMs = 500;
    // A device that is there but will not open (udev may not have set its group yet) is
    // tried again after this long, so the session log does not fill with failures.
    static constexpr int retryMs = 2000;

signals:
    // The port opened again and the user wants the display prepared and the picture sent.
    void restoreDisplay();

private:
    void onLost(const QString &settingsText);
    void onOpened(const QString &settingsText);
    void watch();
    void stop();
    QString adapterByIdFor(const QString &settingsText) const;

    PortSession &m_session;
    QLineEdit *m_status;
    QAction *m_on;
    QAction *m_restore;
    QTimer m_watch;
    const QString m_byIdFolder = QStringLiteral("/dev/serial/by-id"); // udev's stable names of adapters
    QString m_byId;              // the adapter's by-id name of the port open now, if it has one
    QString m_lostText;          // the settings text of the port that was lost
    QString m_lostById;          // and its adapter's by-id name
    bool m_opening = false;      // an open of ours waits in the gate or runs
    QElapsedTimer m_lastFailure; // of an open of ours
    const HandlerCause m_cause{HandlerCause::Kind::Reconnect, QStringLiteral("připojit znovu")};
};

} // namespace ledterm
