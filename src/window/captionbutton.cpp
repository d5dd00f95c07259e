/*
 * Draws the caption on one line when it fits, and otherwise has the style draw an empty button and
 * puts the wrapped caption over it.
 */
#include "window/captionbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace ledterm {

void CaptionButton::paintEvent(QPaintEvent *event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (fontMetrics().horizontalAdvance(option.text) <= contents.width()) {
        QPushButton::paintEvent(event);
        return;
    }
    const QString caption = option.text;
    // Copied out first, then cleared, so that the style does not draw it on one line as well.
    option.text.clear();
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(contents, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), caption,
                         QPalette::ButtonText);
}

} // namespace ledterm
