#pragma once

#include "window/log/linehistory.h"
#include "window/notice.h"

#include <QByteArray>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace ledterm {

class SessionLog;

// "Záznam komunikace": the session log as a list that lays out only the rows it shows,
// its save, copy and clear buttons, and the send line; what becomes of a save or a line
// is told in the window's notice, under the send line.
class SessionLogWindow : public QWidget {
    Q_OBJECT
public:
    // Asks where to save: a path, or empty when the user cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &suggestedName)>;

    SessionLogWindow(SessionLog &log, QWidget *parent = nullptr);

    // QFileDialog's question, the chooser unless one is set.
    static QString askForSaveFile(QWidget *parent, const QString &caption, const QString &suggestedName);

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Tells it in the window's notice, and as noted() for the session log; empty text takes
    // the notice away. The detail, e.g. the system's words for a file error, stands under it.
    void tell(Notice::Kind kind, const QString &text, const QString &detail = {});
    Notice &notice() const { return *m_notice; }

    QListView *list() const { return m_list; }
    QLineEdit *sendLine() const { return m_sendLine; }
    QPushButton *stopButton() const { return m_stop; }

    // A long send under way: "Zastavit" can end it, the notice counts what went.
    void setSending(bool sending);
    // "odesláno 5 z 16 bajtů", after which more may come: not a note, as every byte is
    // in the log already.
    void showProgress(qsizetype sentBytes, qsizetype totalBytes);
    static QString progressText(qsizetype sentBytes, qsizetype totalBytes);

    void save();
    void copySelected();

    // The send button's caption, also the cause its bytes are logged with.
    static QString sendCaption();

signals:
    // What the notice told, for the session log.
    void noted(const QString &text);
    // A send line read without fault: its bytes, in order.
    void sendRequested(const QByteArray &bytes);
    // "Zastavit", or the window closed: what the send line still had to send is dropped.
    void stopRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void send();
    void showDropped(qint64 dropped);
    void followNewRows();

    SessionLog &m_log;
    QListView *m_list = nullptr;
    QLabel *m_dropped = nullptr;
    Notice *m_notice = nullptr;
    bool m_progressShown = false; // the notice shows a count, which is no note
    QLineEdit *m_sendLine = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_stop = nullptr;
    LineHistory m_history;
    FileChooser m_chooseFile;
    bool m_atBottom = true;
    bool m_scrollQueued = false;
};

} // namespace ledterm
