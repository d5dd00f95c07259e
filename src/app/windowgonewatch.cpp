/*
 * Filters the raw X events of the application for as long as the object lives, and when one says
 * that the watched window was destroyed, it queues a close() on that window's widget.
 */
#include "app/windowgonewatch.h"

#include <QCoreApplication>
#include <QMetaObject>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define LEDTERM_HAVE_XCB 1
#endif

namespace ledterm {

WindowGoneWatch::WindowGoneWatch(QWidget *window)
    : m_window(window)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowGoneWatch::~WindowGoneWatch()
{
    if (auto *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool WindowGoneWatch::nativeEventFilter([[maybe_unused]] const QByteArray &eventType, [[maybe_unused]] void *message,
                                        qintptr *)
{
#ifdef LEDTERM_HAVE_XCB
    if (eventType != "xcb_generic_event_t" || !m_window || !m_window->internalWinId())
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks an event that a client sent, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
    if (destroyed->window != xcb_window_t(m_window->internalWinId()))
        return false;
    // Queued: the close must not run inside Qt's own event handling.
    QMetaObject::invokeMethod(
        m_window,
        [window = m_window] {
            if (window)
                window->close();
        },
        Qt::QueuedConnection);
#endif
    // False lets Qt go on to handle the event itself, also the one that was acted on here.
    return false;
}

} // namespace ledterm
