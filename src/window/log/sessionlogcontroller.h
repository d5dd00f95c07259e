#pragma once

#include "show/devicesession.h"
#include "window/log/sessionlogwindow.h"

#include <QObject>
#include <QPointer>

#include <deque>

class QAction;
class QMenu;
class QPlainTextEdit;

namespace ledterm {

class Notice;
class PortSession;
class SessionLog;

// Hears everything the window sends, receives and does with its port and keeps it in the
// session log; opens the log's window from the receive box's context menu and from a
// shortcut anywhere in the main window; sends the log window's send line on the session's
// send line lane, which has its own stop.
class SessionLogController : public QObject {
    Q_OBJECT
public:
    // The log's window and its shortcut belong to window, the main window; receiveBox is
    // its receive box, whose menu opens the log and saves the box's text, and notice the
    // main window's, which tells what became of that save.
    SessionLogController(QWidget *window, QPlainTextEdit *receiveBox, Notice &notice, DeviceSession &session,
                         const PortSession &port);
    ~SessionLogController() override;

    SessionLog &log() { return *m_log; }
    // The log's window, made on first use.
    SessionLogWindow *window();
    // The log's window if it has been made, else none.
    SessionLogWindow *madeWindow() const { return m_window; }
    void openWindow();
    // The receive box's menu, with the standard entries and ours.
    QMenu *receiveBoxMenu(const QPoint &at);

    // Where both saves ask for their file; QFileDialog unless set otherwise.
    void setFileChooser(SessionLogWindow::FileChooser chooser);

    static QKeySequence openShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_L); }

private:
    void saveReceivedText();
    void send(const QByteArray &bytes);
    void showHeld(std::optional<quint8> address);
    void showEnd(bool stopped);

    QWidget *m_mainWindow;
    QPlainTextEdit *m_receiveBox;
    Notice &m_notice;
    DeviceSession &m_session;
    HandlerGate &m_gate;
    const PortSession &m_port;
    const DeviceShadow &m_shadow;
    SessionLog *m_log = nullptr;
    const WriteQueue *m_queue = nullptr; // the session's send line lane: the lines sent, in order
    QPointer<SessionLogWindow> m_window;
    QAction *m_openAction = nullptr;
    SessionLogWindow::FileChooser m_chooseFile;
};

} // namespace ledterm
