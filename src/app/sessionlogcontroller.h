#pragma once

#include "sessionlogwindow.h"

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace ledterm {

class SessionLog;
class Terminal;

// Hears everything the window sends, receives and does with its port and keeps it in the
// session log; opens the log's window from the receive box's context menu and from a
// shortcut anywhere in the main window; sends the log window's send line through the gate.
class SessionLogController : public QObject {
    Q_OBJECT
public:
    explicit SessionLogController(Terminal &terminal);
    ~SessionLogController() override;

    SessionLog &log() { return *m_log; }
    // The log's window, made on first use.
    SessionLogWindow *window();
    void openWindow();
    // The receive box's menu, with the standard entries and ours.
    QMenu *receiveBoxMenu(const QPoint &at);

    // Where both saves ask for their file; QFileDialog unless set otherwise.
    void setFileChooser(SessionLogWindow::FileChooser chooser);

    QAction *openAction() const { return m_openAction; }
    static QKeySequence openShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_L); }

private:
    void saveReceivedText();
    void send(const QByteArray &bytes);

    Terminal &m_terminal;
    SessionLog *m_log = nullptr;
    QPointer<SessionLogWindow> m_window;
    QAction *m_openAction = nullptr;
    SessionLogWindow::FileChooser m_chooseFile;
};

} // namespace ledterm
