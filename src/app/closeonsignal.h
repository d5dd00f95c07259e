#pragma once

#include "cli/endingsignals.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ledterm {

// SIGTERM, SIGINT and SIGHUP (a desktop logout, Ctrl+C in the terminal that started the
// program) ask the window to close, as its close button does: the handler that runs
// finishes, so no address goes out without its data, then the close sequence runs once.
// A second signal while that is under way ends the program at once.
class CloseOnSignal : public QObject {
    Q_OBJECT
public:
    explicit CloseOnSignal(QWidget *window);

private:
    QPointer<QWidget> m_window;
    EndingSignals m_signals;
};

} // namespace ledterm
