#pragma once

#include <QImage>
#include <QPushButton>

namespace ledterm::test {

// Where a button's caption leaves ink: the button drawn with and without its caption,
// the pixels that differ. What the edge cuts off leaves no ink, so this shows a caption
// drawn over the frame; the lines' own boxes (CaptionButton::captionRect) show a cut.
inline QRect captionInk(QPushButton *button)
{
    const QString caption = button->text();
    const QImage with = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    button->setText(QString());
    const QImage without = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    button->setText(caption);
    QRect ink;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
        }
    }
    // In the widget's own pixels, whatever the screen's scale.
    const qreal scale = with.devicePixelRatio();
    return QRect(QPoint(int(ink.left() / scale), int(ink.top() / scale)),
                 QPoint(int(ink.right() / scale), int(ink.bottom() / scale)));
}

// The rows and columns a caption may ink: the button less its outer edge.
inline QRect insideFrame(const QPushButton *button)
{
    return button->rect().adjusted(1, 1, -1, -1);
}

} // namespace ledterm::test
