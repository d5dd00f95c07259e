#include "window/entrybox.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

namespace ledterm {
namespace {

// Removes the oldest characters of a line longer than the bound.
void keepLineEnd(QTextCursor &cursor, const QTextBlock &line)
{
    const int excess = line.length() - 1 - EntryBox::maxLineChars;
    if (excess <= 0)
        return;
    cursor.setPosition(line.position());
    cursor.setPosition(line.position() + excess, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

} // namespace

EntryBox::EntryBox(const QString &text, QWidget *parent)
    : QPlainTextEdit(text, parent)
{
    // Wrapping a long line in so narrow a box would lay it out again on every key.
    setLineWrapMode(NoWrap);
}

void EntryBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    QString text = source->text();
    // No line keeps more than the bound, so more of the paste would only be dropped. Its
    // end stays: only the last characters of a line count.
    if (text.size() > maxLineChars)
        text = text.right(maxLineChars);
    QTextCursor cursor = textCursor();
    // One edit, so that the change handler sees the text once, as it is kept.
    cursor.beginEditBlock();
    const int firstLine = document()->findBlock(cursor.selectionStart()).blockNumber();
    cursor.insertText(text);
    const int lastLine = cursor.blockNumber();
    const int afterCaret = cursor.block().length() - 1 - cursor.positionInBlock();
    // Only the lines the paste began and ended in can have grown past the bound.
    keepLineEnd(cursor, document()->findBlockByNumber(lastLine));
    if (firstLine != lastLine)
        keepLineEnd(cursor, document()->findBlockByNumber(firstLine));
    const QTextBlock last = document()->findBlockByNumber(lastLine);
    cursor.setPosition(qMax(last.position(), last.position() + last.length() - 1 - afterCaret));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace ledterm
