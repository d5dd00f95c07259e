#include "window/grid/textboxundokeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ledterm {
namespace {

bool isEditableText(const QObject *object)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(object))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(object))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(object))
        return !rich->isReadOnly();
    return false;
}

} // namespace

TextBoxUndoKeys::TextBoxUndoKeys(QWidget *window, QList<QKeySequence> keys, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_keys(std::move(keys))
{
    // The shortcut check goes to the focus widget first; a filter on the application sees
    // it for every box, whenever it was made.
    qApp->installEventFilter(this);
}

TextBoxUndoKeys::~TextBoxUndoKeys()
{
    qApp->removeEventFilter(this);
}

bool TextBoxUndoKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !isEditableText(watched))
        return false;
    if (static_cast<QWidget *>(watched)->window() != m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    if (!m_keys.contains(pressed))
        return false;
    key->accept(); // the box gets the key as a key press, not the window's action
    return true;
}

} // namespace ledterm
