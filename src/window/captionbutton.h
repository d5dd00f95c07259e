#pragma once

#include <QPushButton>

namespace ledterm {

// A push button whose caption wraps at word boundaries when it is wider than the button,
// as the window's taller buttons were designed for ("VYMAZAT SLOUPCE" on two lines).
class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ledterm
