#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace ledterm {

// Another X client may destroy the window outright (xkill's gentler cousins do, as does
// `xdotool windowclose`) instead of asking it to close; Qt then carries on with no window
// and the program would run on unseen. This turns that into an ordinary close request.
class WindowGoneWatch : public QAbstractNativeEventFilter {
public:
    explicit WindowGoneWatch(QWidget *window);
    ~WindowGoneWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace ledterm
