/*
 * Chooses one of three ways to show a push button's caption and paints it that way. Painting and
 * the two public queries each fill a new style option, take the contents rectangle from it and
 * hand that to fitIn, so what they report rests on the same decision as what is painted. Nothing
 * is cached, so a changed font, text or size counts at the next call.
 */
#include "window/captionbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace ledterm {
namespace {

constexpr int wrapFlags = Qt::AlignCenter | Qt::TextWordWrap;

// A narrowed caption keeps this many pixels clear of each side, off the button's frame.
constexpr int narrowedMargin = 2;

// How wide a narrowed caption is drawn: the contents' width, clear of the frame.
int narrowedWidth(const QRect &contents, const QRect &button)
{
    // With contents across the whole of a button 81 pixels wide, this gives 77. Contents that
    // already lie further in than the margin keep their own width.
    return contents.intersected(button.adjusted(narrowedMargin, 0, -narrowedMargin, 0)).width();
}

} // namespace

QRect CaptionButton::contentsRect(const QStyleOptionButton &option) const
{
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

CaptionButton::Fit CaptionButton::fitIn(const QRect &contents) const
{
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(text()) <= contents.width())
        return Fit::OneLine;
    // The wrapped lines' height from the font's own line spacing, so a tall ascent counts.
    if (metrics.boundingRect(contents, wrapFlags, text()).height() <= contents.height())
        return Fit::Wrapped;
    return Fit::Narrowed;
}

CaptionButton::Fit CaptionButton::fit() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return fitIn(contentsRect(option));
}

QRect CaptionButton::captionRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = contentsRect(option);
    const QFontMetrics metrics = fontMetrics();
    switch (fitIn(contents)) {
    case Fit::OneLine: return metrics.boundingRect(contents, Qt::AlignCenter, text());
    case Fit::Wrapped: return metrics.boundingRect(contents, wrapFlags, text());
    case Fit::Narrowed: break;
    }
    QRect line(0, 0, narrowedWidth(contents, rect()), metrics.height());
    line.moveCenter(contents.center());
    return line;
}

void CaptionButton::paintEvent(QPaintEvent *event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = contentsRect(option);
    const Fit fit = fitIn(contents);
    if (fit == Fit::OneLine) {
        QPushButton::paintEvent(event);
        return;
    }
    const QString caption = option.text;
    // The style then draws the button without its caption; with the text left in, the caption
    // would show twice.
    option.text.clear();
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButton, option);
    if (fit == Fit::Wrapped) {
        painter.drawItemText(contents, wrapFlags, palette(), isEnabled(), caption, QPalette::ButtonText);
        return;
    }
    const int oneLine = fontMetrics().horizontalAdvance(caption);
    // Scaling works from the origin, so the origin goes to the middle of the contents first;
    // otherwise the narrowed caption would be drawn off centre. A caption of 100 pixels with room
    // for 77 is scaled by 0.77 across and keeps its height.
    painter.translate(contents.center().x() + 0.5, 0);
    painter.scale(double(narrowedWidth(contents, rect())) / oneLine, 1.0);
    const QRect line(-(oneLine + 1) / 2, contents.top(), oneLine + 1, contents.height());
    painter.drawItemText(line, Qt::AlignCenter, palette(), isEnabled(), caption, QPalette::ButtonText);
}

} // namespace ledterm
