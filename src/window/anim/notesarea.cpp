/*
 * Sets up a read-only area of fixed height that holds one note per line. The text itself is the
 * only store: add() appends to it and lines() splits it again.
 */
#include "window/anim/notesarea.h"

#include <QTextBlock>

namespace ledterm {

NotesArea::NotesArea(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("notes"));
    setAccessibleName(QStringLiteral("Poznámky"));
    setPlaceholderText(QStringLiteral("Poznámky k přehrávání a k textu"));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A play of thousands of stretched frames keeps the last thousand.
    setMaximumBlockCount(1000);
    const QMargins frame = contentsMargins();
    setFixedHeight(shownLines * fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + frame.top()
                   + frame.bottom());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NotesArea::add(const QString &line)
{
    appendPlainText(line);
}

QStringList NotesArea::lines() const
{
    const QString text = toPlainText();
    // Splitting an empty text would give one empty string, so an area without notes is told apart
    // and gives no lines.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

} // namespace ledterm
