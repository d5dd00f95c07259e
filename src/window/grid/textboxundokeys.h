#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QWidget;

namespace ledterm {

// Leaves the undo and redo keys to the text box in window that has the focus, so that the
// window's own undo never takes them from a box; those the platform's text boxes do not
// know as theirs (Ctrl+Y on Linux) undo or redo the box here.
class TextBoxUndoKeys : public QObject {
    Q_OBJECT
public:
    TextBoxUndoKeys(QWidget *window, QList<QKeySequence> undoKeys, QList<QKeySequence> redoKeys,
                    QObject *parent = nullptr);
    ~TextBoxUndoKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QList<QKeySequence> m_undoKeys;
    QList<QKeySequence> m_redoKeys;
};

} // namespace ledterm
