#include "window/notice.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace ledterm {

Notice::Notice(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_frame(new QFrame(window))
    , m_label(new QLabel(m_frame))
{
    // A frame round the text: the window's own labels stay the ones it was designed with.
    m_frame->setObjectName(QStringLiteral("notice"));
    m_frame->setAccessibleName(QStringLiteral("Oznámení"));
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setAutoFillBackground(true);
    QPalette palette = m_frame->palette();
    palette.setColor(QPalette::Window, QColor(255, 244, 196));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_frame->setPalette(palette);
    auto *layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_label);
    m_label->setAccessibleName(QStringLiteral("Oznámení"));
    m_label->setWordWrap(true);
    // Clicks go to the cells and buttons beneath, and count as the user's next action.
    m_frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frame->hide();
    m_timer.setSingleShot(true);
    // Never early: a coarse timer may fire 5 % before its time.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Notice::minimumOver);
    window->installEventFilter(this);
}

void Notice::show(Kind kind, const QString &text, const QString &detail)
{
    if (text.isEmpty()) {
        hide();
        return;
    }
    if (kind == Kind::Progress && warns())
        return;
    m_text = text;
    // The pointer goes through the notice, so the system's words stand under the text.
    m_label->setText(detail.isEmpty() ? text : text + QStringLiteral("\n(") + detail + u')');
    m_waitsForAction = kind == Kind::Refusal || kind == Kind::Error;
    m_acted = false;
    place();
    m_frame->show();
    m_frame->raise();
    if (m_waitsForAction)
        qApp->installEventFilter(this);
    m_timer.start(m_waitsForAction ? errorMs : resultMs);
    if (kind != Kind::Progress)
        emit noted(text);
}

bool Notice::warns() const
{
    return !m_frame->isHidden() && m_waitsForAction;
}

void Notice::showResultBeside(const QString &text)
{
    if (warns())
        emit noted(text);
    else
        show(Kind::Result, text);
}

void Notice::withdraw(const QString &prefix)
{
    if (!m_frame->isHidden() && m_text.startsWith(prefix))
        hide();
}

QString Notice::text() const
{
    return m_frame->isHidden() ? QString() : m_text;
}

void Notice::hide()
{
    m_timer.stop();
    m_frame->hide();
    m_label->clear();
    m_text.clear();
    if (m_waitsForAction)
        qApp->removeEventFilter(this);
    m_waitsForAction = false;
}

void Notice::minimumOver()
{
    if (!m_waitsForAction || m_acted)
        hide();
}

// Along the bottom edge, clear of the headings at the top of each window.
void Notice::place()
{
    const int margin = 4;
    const int width = m_window->width() - 2 * margin;
    const int height = m_frame->layout()->totalHeightForWidth(width);
    m_frame->setGeometry(margin, m_window->height() - height - margin, width, height);
}

bool Notice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize && !m_frame->isHidden())
        place();
    if (m_waitsForAction && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
        if (m_timer.isActive())
            m_acted = true;
        else
            hide();
    }
    return false;
}

} // namespace ledterm
