#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace ledterm {

// Shows a settings text and the verdict on it (statusText) in the status line so that the
// verdict is in view: the whole of it when it fits the box, its beginning at the left edge
// when it does not. The full text is also the line's tool tip.
class StatusLine : public QObject {
    Q_OBJECT
public:
    explicit StatusLine(QLineEdit *line);

    void show(const QString &settingsText, const QString &verdict);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_line;
    qsizetype m_verdictAt = -1; // where the cursor goes once the line has painted the text's end
};

// The box's whole text in a tool tip on hover, while it is longer than the box shows (the
// demo's settings text); none while it fits.
void showWholeOnHover(QLineEdit *box);

} // namespace ledterm
