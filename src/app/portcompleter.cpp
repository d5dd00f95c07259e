#include "portcompleter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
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
    m_box->setCompleter(m_completer);
    m_box->installEventFilter(this);
}

bool PortCompleter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::FocusIn) {
            refresh();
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
