#include "app/closeonsignal.h"

namespace ledterm {

CloseOnSignal::CloseOnSignal(QWidget *window)
    : m_window(window)
{
    // The socket notifier fires also inside a handler's pause; the window's close then
    // waits its turn in the gate.
    connect(&m_signals, &EndingSignals::received, this, [this] {
        if (m_window)
            m_window->close();
    });
}

} // namespace ledterm
