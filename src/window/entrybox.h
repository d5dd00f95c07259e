#pragma once

#include <QPlainTextEdit>

namespace ledterm {

// The value entry box: a plain text box whose lines stay short enough to lay out at once,
// whatever is pasted into it. Only a line's last characters give the byte it sends.
class EntryBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EntryBox(const QString &text, QWidget *parent = nullptr);

    // The most characters a line keeps after a paste or a drop; its oldest go first.
    static constexpr int maxLineChars = 4096;

protected:
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace ledterm
