#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QFrame;
class QLabel;
class QWidget;

namespace ledterm {

// How each window tells the user what became of a request: a refusal, an error or a
// result, as a line along the window's bottom edge, the same in every window; a window
// with no room to spare has it hang just outside its edge instead. Nothing waits
// for it to be dismissed and the pointer goes through it to what lies beneath. A refusal or
// an error stays until the user's next key or click and at least errorMs; a result goes
// after resultMs. Each is also told as noted(), for the session log. Progress is told like
// a result but never over a refusal or an error, and not to the log: it changes too often.
class Notice : public QObject {
    Q_OBJECT
public:
    enum class Kind { Refusal, Error, Result, Progress };
    static constexpr int errorMs = 8000;
    static constexpr int resultMs = 4000;

    // Inside: along the window's bottom edge, over room the window keeps for it. Outside:
    // just under the window (above it when the screen ends there), covering none of it.
    enum class Room { Inside, Outside };

    explicit Notice(QWidget *window, Room room = Room::Inside);

    // One showing of the notice, as show() gave it, to be withdrawn by: never by its words,
    // which change with a caption.
    class Shown {
    public:
        Shown() = default;
        bool operator==(const Shown &) const = default;

    private:
        friend class Notice;
        explicit Shown(quint64 serial)
            : m_serial(serial)
        {
        }
        quint64 m_serial = 0; // 0: nothing shown
    };

    // Empty text takes the notice away. detail (the system's words) stands under the text.
    // Nothing is shown (an empty Shown) for empty text, or progress while a warning stands.
    Shown show(Kind kind, const QString &text, const QString &detail = {});
    // A result, shown at once when no refusal or error stands, else once that has gone (the
    // user has yet to read it); told to the log either way.
    void showResultBeside(const QString &text);
    // A refusal or an error shows.
    bool warns() const;
    // Takes the notice away if what it shows is still that showing.
    void withdraw(Shown shown);
    // What the notice says while it shows (without the detail); empty once it has gone.
    QString text() const;
    QLabel *label() const { return m_label; }

signals:
    void noted(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hide();
    void display(Kind kind, const QString &text, const QString &detail);
    void done();
    void place();
    void minimumOver();

    QWidget *m_window;
    Room m_room;
    QFrame *m_frame;
    QLabel *m_label;
    QString m_text;
    QString m_resultAfter; // came while a refusal or an error stood
    quint64 m_shown = 0;   // the showing that stands, 0 for none
    quint64 m_shows = 0;   // showings so far, each one's serial
    QTimer m_timer;        // a result's time, or an error's least time
    bool m_waitsForAction = false;
    bool m_acted = false; // the user acted while an error's least time ran
};

} // namespace ledterm
