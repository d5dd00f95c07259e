#include "window/receivebox.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace ledterm {

ReceiveBox::ReceiveBox(ComLink &link, QPlainTextEdit *box)
    : m_box(box)
    , m_log(link, box->document())
{
    // Wrapping would lay out a long line again on every append; the bound on a line's
    // length keeps its single line cheap.
    m_box->setLineWrapMode(QPlainTextEdit::NoWrap);
}

bool ReceiveBox::drain()
{
    const ReceiveLog::Drained drained = m_log.drain();
    if (!drained.any)
        return false;
    // The box is one line high: keep the newest text in view. A line just ended leaves an
    // empty line last; the line it ended is the newest text, so that one shows.
    const QTextDocument *doc = m_box->document();
    QScrollBar *bar = m_box->verticalScrollBar();
    const bool endsWithBreak = doc->blockCount() > 1 && doc->lastBlock().length() == 1;
    const QTextBlock newest = endsWithBreak ? doc->lastBlock().previous() : doc->lastBlock();
    // Scrolled to that line by its number, not to the range's end: a line a pixel taller
    // than the box's font (a character from a fallback font, such as U+FFFD) counts as not
    // fitting, and the range then ends one line past the text, which leaves the box blank.
    bar->setValue(qBound(bar->minimum(), newest.firstLineNumber(), bar->maximum()));
    // One repaint per drain however many lines arrived: the screen cannot show more.
    if (drained.lineEnded)
        m_box->viewport()->repaint();
    return true;
}

void ReceiveBox::clear()
{
    m_box->clear();
}

} // namespace ledterm
