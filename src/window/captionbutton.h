#pragma once

#include <QPushButton>

class QStyleOptionButton;

namespace ledterm {

// A push button whose designed caption always shows whole inside it, whatever the font's
// advances and ascent: a caption wider than the button wraps at word boundaries where the
// button is tall enough for its lines, as the window's taller buttons were designed for
// ("VYMAZAT SLOUPCE" on two lines); in a button too low for that ("UKONČENÍ PROGRAMU",
// where Windows' whole-pixel advances make it wider than designed) it stays on one line,
// narrowed to the button's width, as two lines there would be cut at top and bottom.
class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    enum class Fit {
        OneLine,  // as the style draws it
        Wrapped,  // on as many lines as it needs
        Narrowed, // on one line, drawn narrower
    };
    Fit fit() const;
    // Where the caption's lines stand when painted, in the button's own coordinates.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect contentsRect(const QStyleOptionButton &option) const;
    Fit fitIn(const QRect &contents) const;
};

} // namespace ledterm
