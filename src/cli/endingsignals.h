#pragma once

#include <QObject>

class QSocketNotifier;

namespace ledterm {

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in the terminal, systemctl stop), told
// from the event loop, so that what runs can end at a whole pair. The endsAtOnce-th of them
// ends the program in the handler, with status 128 + its number: the one way out of a loop
// that no longer answers; those before it are each told. One at a time in a process: it
// owns the signals' handlers while it lives.
class EndingSignals : public QObject {
    Q_OBJECT
public:
    explicit EndingSignals(int endsAtOnce = 2, QObject *parent = nullptr);
    ~EndingSignals() override;

signals:
    void received(int signo);

private:
    void onSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace ledterm
