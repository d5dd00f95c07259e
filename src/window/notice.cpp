#include "window/notice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

namespace ledterm {
namespace {

// The frame a notice stands in, told apart from other frames by its class, so that a screen
// reader is given it as an alert: one that appears is read out without the focus going there.
class NoticeFrame : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};

QAccessibleInterface *noticeAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(NoticeFrame::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    return nullptr;
}

// With nothing to say, a hidden notice is still named, as every control is.
const QString idleName = QStringLiteral("Oznámení");

} // namespace

Notice::Notice(QWidget *window, Room room)
    : QObject(window)
    , m_window(window)
    , m_room(room)
    , m_frame(room == Room::Inside
                  ? new NoticeFrame(window)
                  : new NoticeFrame(window, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                                                | Qt::WindowTransparentForInput))
    , m_label(new QLabel(m_frame))
{
    // A frame round the text: the window's own labels stay the ones it was designed with.
    static const bool factoryInstalled = (QAccessible::installFactory(noticeAccessible), true);
    Q_UNUSED(factoryInstalled);
    m_frame->setObjectName(QStringLiteral("notice"));
    m_frame->setAccessibleName(idleName);
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setAutoFillBackground(true);
    QPalette palette = m_frame->palette();
    palette.setColor(QPalette::Window, QColor(255, 244, 196));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_frame->setPalette(palette);
    auto *layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_label);
    m_label->setAccessibleName(idleName);
    m_label->setWordWrap(true);
    // Clicks go to the cells and buttons beneath, and count as the user's next action.
    m_frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Outside, it is a window of its own that must never take the keys from the one it tells of.
    m_frame->setAttribute(Qt::WA_ShowWithoutActivating);
    m_frame->hide();
    m_timer.setSingleShot(true);
    // Never early: a coarse timer may fire 5 % before its time.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Notice::minimumOver);
    window->installEventFilter(this);
    // Outside, it is a window above all others: while the user works in another program it
    // steps aside, and comes back with them if it still has something to say.
    if (room == Room::Outside) {
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                m_frame->hide();
            else if (!m_text.isEmpty() && m_window->isVisible() && !m_window->isMinimized()) {
                place();
                m_frame->show();
            }
        });
    }
}

Notice::Shown Notice::show(Kind kind, const QString &text, const QString &detail)
{
    if (text.isEmpty()) {
        hide();
        return {};
    }
    if (kind == Kind::Progress && warns())
        return {};
    m_resultAfter.clear();
    display(kind, text, detail);
    const Shown shown(m_shown);
    if (kind != Kind::Progress)
        emit noted(text);
    return shown;
}

void Notice::display(Kind kind, const QString &text, const QString &detail)
{
    m_text = text;
    m_shown = ++m_shows;
    // The pointer goes through the notice, so the system's words stand under the text.
    const QString shown = detail.isEmpty() ? text : text + QStringLiteral("\n(") + detail + u')';
    m_label->setText(shown);
    // What the eyes read is what a screen reader reads: the name changes before the frame
    // shows, so that the alert's appearance carries the text, and a notice that stands
    // already tells its new text by the name's change.
    m_frame->setAccessibleName(shown);
    m_label->setAccessibleName(shown);
    m_waitsForAction = kind == Kind::Refusal || kind == Kind::Error;
    m_acted = false;
    place();
    // Outside, it waits for its window to show, rather than stand alone on the screen.
    if (m_room == Room::Inside || m_window->isVisible()) {
        m_frame->show();
        m_frame->raise();
        // Said at once, as an alert is, where the platform has such an event (Windows).
        if (m_waitsForAction) {
            QAccessibleEvent alert(m_frame, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
    }
    if (m_waitsForAction)
        qApp->installEventFilter(this);
    m_timer.start(m_waitsForAction ? errorMs : resultMs);
}

bool Notice::warns() const
{
    return !m_text.isEmpty() && m_waitsForAction;
}

void Notice::showResultBeside(const QString &text)
{
    if (warns()) {
        emit noted(text);
        m_resultAfter = text; // shown once the user has seen what stands
    } else {
        show(Kind::Result, text);
    }
}

void Notice::withdraw(Shown shown)
{
    if (shown.m_serial != 0 && shown.m_serial == m_shown)
        done();
}

QString Notice::text() const
{
    return m_text;
}

void Notice::hide()
{
    m_resultAfter.clear();
    m_timer.stop();
    m_frame->hide();
    m_label->clear();
    m_frame->setAccessibleName(idleName);
    m_label->setAccessibleName(idleName);
    m_text.clear();
    m_shown = 0;
    if (m_waitsForAction)
        qApp->removeEventFilter(this);
    m_waitsForAction = false;
}

void Notice::minimumOver()
{
    if (!m_waitsForAction || m_acted)
        done();
}

// Gone as it should; a result that came meanwhile takes its place, told to the log already.
void Notice::done()
{
    const QString next = std::exchange(m_resultAfter, QString());
    hide();
    if (!next.isEmpty())
        display(Kind::Result, next, {});
}

// Along the bottom edge, clear of the headings at the top of each window; or outside it,
// under its frame, above when the screen ends there, and over its bottom edge only when
// neither fits.
void Notice::place()
{
    const int margin = 4;
    const int width = m_window->width() - 2 * margin;
    const int height = m_frame->layout()->totalHeightForWidth(width);
    const QPoint inside(margin, m_window->height() - height - margin);
    if (m_room == Room::Inside) {
        m_frame->setGeometry(QRect(inside, QSize(width, height)));
        return;
    }
    const QRect outer = m_window->frameGeometry();
    const QRect screen = m_window->screen() ? m_window->screen()->availableGeometry() : QRect();
    const int left = m_window->mapToGlobal(QPoint(margin, 0)).x();
    QPoint at(left, outer.bottom() + 1 + margin);
    if (screen.isValid() && at.y() + height > screen.bottom() + 1) {
        at.setY(outer.top() - margin - height);
        if (at.y() < screen.top())
            at = m_window->mapToGlobal(inside);
    }
    m_frame->setGeometry(QRect(at, QSize(width, height)));
}

bool Notice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show && m_frame->isHidden() && !m_text.isEmpty()) {
        place();
        m_frame->show();
    }
    if (watched == m_window && !m_frame->isHidden()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            place();
        // A notice outside its window goes with it, rather than float over another.
        if (m_room == Room::Outside
            && (event->type() == QEvent::Hide
                || (event->type() == QEvent::WindowStateChange && m_window->isMinimized())))
            hide();
    }
    if (m_waitsForAction && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
        if (m_timer.isActive())
            m_acted = true;
        else
            done();
    }
    return false;
}

} // namespace ledterm

#include "notice.moc"
