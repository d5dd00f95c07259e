/*
 * An application-wide event filter and a single-shot timer share the global cursor flash time: the
 * timer sets it to 0, input puts back the value read at construction.
 */
#include "app/blinktimeout.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>

namespace ledterm {

BlinkTimeout::BlinkTimeout(int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_flashTime(QGuiApplication::styleHints()->cursorFlashTime())
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(timeoutMs);
    connect(&m_idle, &QTimer::timeout, this, &BlinkTimeout::stopBlinking);
    qApp->installEventFilter(this);
    // With a desktop flash time of 0 there is no blinking to stop, so the timer never runs.
    if (m_flashTime > 0)
        m_idle.start();
}

BlinkTimeout::~BlinkTimeout()
{
    if (qApp)
        qApp->removeEventFilter(this);
    resume();
}

bool BlinkTimeout::blinking() const
{
    return QGuiApplication::styleHints()->cursorFlashTime() > 0;
}

bool BlinkTimeout::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        if (m_flashTime > 0) {
            resume();
            // Restarts the full interval: at 10000 ms, a key 9 s in moves the stop to 19 s.
            m_idle.start();
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void BlinkTimeout::stopBlinking()
{
    QApplication::setCursorFlashTime(0); // 0: shown without blinking
}

void BlinkTimeout::resume()
{
    // Writes the global setting only after a stop, not at every key press.
    if (m_flashTime > 0 && !blinking())
        QApplication::setCursorFlashTime(m_flashTime);
}

} // namespace ledterm
