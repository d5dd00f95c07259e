#pragma once

#include <QObject>
#include <QTimer>

namespace ledterm {

// The text cursor stops blinking after a while without input and stays shown, as GTK
// desktops do by default (gtk-cursor-blink-timeout, 10 s): an idle window then wakes only
// for its poll tick instead of repainting twice a second. Any key or click, or a change of
// focus, starts the blinking again.
class BlinkTimeout : public QObject {
    Q_OBJECT
public:
    explicit BlinkTimeout(int timeoutMs = 10000, QObject *parent = nullptr);
    ~BlinkTimeout() override;

    bool blinking() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stopBlinking();
    void resume();

    QTimer m_idle;
    int m_flashTime; // the desktop's own, restored on input
};

} // namespace ledterm
