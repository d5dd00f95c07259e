#include "window/grid/textboxundokeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ledterm {
namespace {

// Undo or redo in the box; false when it is none that can.
bool undoOrRedo(QObject *object, bool redo)
{
    if (auto *line = qobject_cast<QLineEdit *>(object))
        redo ? line->redo() : line->undo();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(object))
        redo ? plain->redo() : plain->undo();
    else if (auto *rich = qobject_cast<QTextEdit *>(object))
        redo ? rich->redo() : rich->undo();
    else
        return false;
    return true;
}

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

TextBoxUndoKeys::TextBoxUndoKeys(QWidget *window, QList<QKeySequence> undoKeys, QList<QKeySequence> redoKeys,
                                 QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_undoKeys(std::move(undoKeys))
    , m_redoKeys(std::move(redoKeys))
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
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (!override && event->type() != QEvent::KeyPress)
        return false;
    QObject *box = watched;
    // A box's suggestion list (the port's) has the keys while it shows and hands them to
    // its box directly, past this filter.
    if (const auto *list = qobject_cast<const QAbstractItemView *>(watched);
        list && list->isWindow() && QApplication::focusWidget() != list)
        box = QApplication::focusWidget();
    if (!isEditableText(box) || static_cast<QWidget *>(box)->window() != m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    const bool undo = m_undoKeys.contains(pressed);
    const bool redo = m_redoKeys.contains(pressed);
    if (!undo && !redo)
        return false;
    if (override) {
        key->accept(); // the box gets the key as a key press, not the window's action
        return true;
    }
    // A key the box knows as its own it handles itself; another it would drop.
    if (key->matches(redo ? QKeySequence::Redo : QKeySequence::Undo))
        return false;
    return undoOrRedo(box, redo);
}

} // namespace ledterm
