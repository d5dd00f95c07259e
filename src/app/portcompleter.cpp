#include "portcompleter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>

namespace ledterm {

PortCompleter::PortCompleter(QLineEdit *box, PortLister lister)
    : QObject(box)
    , m_box(box)
    , m_lister(std::move(lister))
    , m_model(new QStandardItemModel(this))
    , m_completer(new QCompleter(m_model, this))
{
    m_completer->setCompletionRole(settingsTextRole);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains); // "usb" finds /dev/ttyUSB0
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    // Attached as to a widget of our own rather than through QLineEdit::setCompleter: the
    // line edit would put each entry the arrow keys pass over into the box, and only a
    // pick (Enter or a click) is to change what the user typed.
    m_completer->setWidget(m_box);
    connect(m_box, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_completer->setCompletionPrefix(text);
        if (m_model->rowCount() > 0 && m_completer->completionCount() > 0)
            m_completer->complete();
        else
            m_completer->popup()->hide();
    });
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), m_box, &QLineEdit::setText);
    m_box->installEventFilter(this);
}

bool PortCompleter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::FocusIn
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            refresh(); // not when the list itself closes and gives the focus back
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down
                   && !m_completer->popup()->isVisible() && m_model->rowCount() > 0) {
            m_completer->setCompletionPrefix(QString());
            m_completer->complete();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void PortCompleter::refresh()
{
    const QString line = lineSettingsOf(m_box->text());
    m_model->clear();
    for (const PortSuggestion &port : m_lister()) {
        const QString text = port.device + u':' + line;
        auto *item = new QStandardItem(port.description.isEmpty() ? text : text + QStringLiteral("   ") + port.description);
        item->setData(text, settingsTextRole);
        item->setToolTip(port.description);
        m_model->appendRow(item);
    }
}

} // namespace ledterm
