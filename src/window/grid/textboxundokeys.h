#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QWidget;

namespace ledterm {

// Leaves the undo and redo keys to the text box in window that has the focus, also those
// the platform's text boxes do not claim for themselves (Ctrl+Y here), so that the
// window's own undo never takes them from a box.
class TextBoxUndoKeys : public QObject {
    Q_OBJECT
public:
    TextBoxUndoKeys(QWidget *window, QList<QKeySequence> keys, QObject *parent = nullptr);
    ~TextBoxUndoKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QList<QKeySequence> m_keys;
};

} // namespace ledterm
