#include "window/port/portcompleter.h"

#include "files/openedsettings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace ledterm {
namespace {
const QString separator = QStringLiteral("   ");
}

PortCompleter::PortCompleter(QLineEdit *box, PortLister lister)
    : QObject(box)
    , m_box(box)
    , m_lister(std::move(lister))
    , m_lineSettings(lineSettingsOf(box->text()))
{
    connect(m_box, &QLineEdit::textEdited, this, [this](const QString &text) {
        refreshIfStale();
        m_completer->setCompletionPrefix(text);
        // Typed to the letter, the one suggestion has nothing more to offer.
        const int count = m_completer->completionCount();
        if (m_model->rowCount() > 0 && count > 0 && !(count == 1 && m_completer->currentCompletion() == text))
            popUp();
        else if (m_list)
            m_list->hide();
    });
    m_box->installEventFilter(this);
}

// The completer is made when the user first asks for a suggestion: most runs never do.
void PortCompleter::make()
{
    if (m_completer)
        return;
    m_model = new QStandardItemModel(this);
    m_completer = new QCompleter(m_model, this);
    m_completer->setCompletionRole(settingsTextRole);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains); // "usb" finds /dev/ttyUSB0
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    // Attached as to a widget of our own rather than through QLineEdit::setCompleter: the
    // line edit would put each entry the arrow keys pass over into the box, and only a
    // pick (Enter or a click) is to change what the user typed.
    m_completer->setWidget(m_box);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), m_box, &QLineEdit::setText);
}

// The list, made when it first shows.
QAbstractItemView *PortCompleter::list()
{
    if (!m_list) {
        m_list = m_completer->popup();
        // What is too long for the room the list has is cut in the middle: the start of the
        // device and its line settings and description stay in sight.
        m_list->setTextElideMode(Qt::ElideMiddle);
        // Installed after the completer's own filter, so it sees the list's events first.
        m_list->installEventFilter(this);
    }
    return m_list;
}

bool PortCompleter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list && event->type() == QEvent::MouseButtonPress)
        return passClickOn(event);
    if (watched == m_box) {
        if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            // Not when the list itself closes and gives the focus back.
            m_stale = true;
            m_lineSettings = lineSettingsOf(m_box->text());
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down
                   && !(m_list && m_list->isVisible())) {
            refreshIfStale();
            if (m_model->rowCount() > 0) {
                m_completer->setCompletionPrefix(QString());
                popUp();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// A press beside the open list closes it. The completer would take the press for that
// alone, and on X11 Qt does not replay it to the window below, so the first click on a
// button after typing would be lost. The click is given to the window under the pointer
// instead, press and release, once this press is done with: the real release goes to the
// list, which still holds the pointer. The events are made when they are sent, as Qt
// updates the pointer's shared state with every real event.
bool PortCompleter::passClickOn(QEvent *event)
{
    QWidget *popup = m_list;
    const auto *press = static_cast<QMouseEvent *>(event);
    if (popup->rect().contains(press->position().toPoint()))
        return false;
    const QPointF global = press->globalPosition();
    popup->hide();
    QWidget *target = QApplication::widgetAt(global.toPoint());
    if (!target || !target->window()->windowHandle())
        return true;
    QMetaObject::invokeMethod(
        this,
        [window = QPointer<QWindow>(target->window()->windowHandle()), global, button = press->button(),
         modifiers = press->modifiers(), device = press->pointingDevice()] {
            if (!window)
                return;
            const QPointF local = window->mapFromGlobal(global);
            QMouseEvent down(QEvent::MouseButtonPress, local, local, global, button, button, modifiers, device);
            QCoreApplication::sendEvent(window, &down);
            QMouseEvent up(QEvent::MouseButtonRelease, local, local, global, button, Qt::NoButton, modifiers, device);
            if (window)
                QCoreApplication::sendEvent(window, &up);
        },
        Qt::QueuedConnection);
    return true;
}

void PortCompleter::refreshIfStale()
{
    make();
    if (!m_stale)
        return;
    m_stale = false;
    m_model->clear();
    const auto add = [this](const QString &text, const QString &description) {
        const QString shown = description.isEmpty() ? text : text + separator + description;
        auto *item = new QStandardItem(shown);
        item->setData(text, settingsTextRole);
        item->setData(description, descriptionRole);
        item->setToolTip(shown); // whole, also where the list cuts it
        m_model->appendRow(item);
    };
    const QString remembered = rememberedSettings();
    const QString rememberedPort = remembered.left(remembered.lastIndexOf(u':')).trimmed();
    if (!remembered.isEmpty())
        add(remembered, QStringLiteral("naposledy otevřený"));
    for (const PortSuggestion &port : m_lister()) {
        if (port.device != rememberedPort)
            add(port.device + u':' + m_lineSettings, port.description);
    }
}

// Under the box, as wide as its longest entry, but never over the window's buttons beside
// the box: a click aimed at "OTEVŘÍT COM" would land on the list and only close it. Too
// wide for the room up to the nearest button, the list grows to the left, past the
// window's edge as far as the screen goes; what still does not fit is cut (each entry's
// tool tip holds it whole).
void PortCompleter::popUp()
{
    QAbstractItemView *list = this->list();
    // The list would be as wide as the box, which cuts an adapter's long name: it is made
    // wide enough for the longest entry it shows, with the frame and a scroll bar.
    const QFontMetrics metrics(list->font());
    const auto whole = [](const QModelIndex &entry) {
        const QString description = entry.data(descriptionRole).toString();
        return entry.data(settingsTextRole).toString() + (description.isEmpty() ? QString() : separator + description);
    };
    QAbstractItemModel *shown = m_completer->completionModel();
    int widest = 0;
    for (int row = 0; row < shown->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(whole(shown->index(row, 0))));
    const bool scrolls = shown->rowCount() > m_completer->maxVisibleItems();
    const int frame = 2 * list->frameWidth() + (scrolls ? list->verticalScrollBar()->sizeHint().width() : 0)
                      + 4 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 8;
    const int wanted = widest + frame;
    const QRect box(m_box->mapToGlobal(QPoint(0, 0)), m_box->size());
    const int rows = std::min(m_completer->maxVisibleItems(), std::max(1, m_completer->completionCount()));
    // As high as it may grow: two lines an entry when cut.
    const int height = 2 * list->fontMetrics().height() * rows + 2 * list->frameWidth() + 8;
    const QRect band(box.left() + 1, box.bottom(), 1 << 20, height + 2);
    int limit = box.left() + std::max(wanted, box.width()); // the list's right edge, exclusive
    for (const QAbstractButton *button : m_box->window()->findChildren<QAbstractButton *>()) {
        const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (button->isVisible() && button->window() == m_box->window() && at.intersects(band))
            limit = std::min(limit, at.left() - gap);
    }
    const QScreen *screen = m_box->screen();
    const QRect screenRoom = screen ? screen->availableGeometry() : QRect(box.left(), 0, wanted, 1);
    limit = std::min(limit, screenRoom.left() + screenRoom.width());
    const int width = std::max(std::min(wanted, limit - screenRoom.left()), std::min(box.width(), limit - box.left()));
    const int left = std::min(box.left(), limit - width);
    // Short of room, an entry too long for it takes two lines, its description ("naposledy
    // otevřený", the adapter's name) under its settings text, and what is still too long
    // loses its middle: the device's start and the line settings stay.
    const int textRoom = width - frame;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        const QString text = item->data(settingsTextRole).toString();
        const QString description = item->data(descriptionRole).toString();
        const QString all = whole(item->index());
        if (metrics.horizontalAdvance(all) <= textRoom)
            item->setText(all);
        else
            item->setText(metrics.elidedText(text, Qt::ElideMiddle, textRoom)
                          + (description.isEmpty()
                                 ? QString()
                                 : u'\n' + metrics.elidedText(description, Qt::ElideMiddle, textRoom)));
    }
    list->setMinimumWidth(0);
    m_completer->complete(QRect(left - box.left(), 0, width, m_box->height()));
}

} // namespace ledterm
