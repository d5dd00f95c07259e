#include "window/port/statusline.h"

#include "words/portstatus.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace ledterm {

StatusLine::StatusLine(QLineEdit *line)
    : QObject(line)
    , m_line(line)
{
    m_line->installEventFilter(this);
}

void StatusLine::show(const QString &settingsText, const QString &verdict)
{
    const QString text = statusText(settingsText, verdict);
    m_line->setText(text); // the cursor at the end
    m_line->setToolTip(text);
    m_verdictAt = text.size() - verdict.size();
}

bool StatusLine::eventFilter(QObject *watched, QEvent *event)
{
    // A line edit scrolls when it paints, by the least that brings the cursor into view.
    // This paint, with the cursor at the end, scrolls to the end; moved back to the
    // verdict's start, the cursor then stays in that view when the verdict fits, and
    // brings the verdict's start to the left edge when it does not. Waiting for a paint
    // also covers a status set before the window is on the screen.
    if (watched == m_line && event->type() == QEvent::Paint && m_verdictAt >= 0) {
        const int at = int(m_verdictAt);
        const QString text = m_line->text();
        m_verdictAt = -1;
        QMetaObject::invokeMethod(
            this,
            [this, at, text] {
                if (m_line->text() == text)
                    m_line->setCursorPosition(at);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

namespace {

class WholeOnHover : public QObject {
public:
    explicit WholeOnHover(QLineEdit *box)
        : QObject(box)
        , m_box(box)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::ToolTip)
            return false;
        // Its own tool tip, if it has one, is Qt's to show.
        if (!m_box->toolTip().isEmpty())
            return false;
        QStyleOptionFrame option;
        option.initFrom(m_box);
        const QRect room = m_box->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_box);
        const QString text = m_box->text();
        if (m_box->fontMetrics().horizontalAdvance(text) > room.width() - 4)
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text, m_box);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QLineEdit *m_box;
};

} // namespace

void showWholeOnHover(QLineEdit *box)
{
    new WholeOnHover(box);
}

} // namespace ledterm
