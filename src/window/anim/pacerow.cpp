#include "window/anim/pacerow.h"

#include "words/czechnumber.h"
#include "device/linepace.h"
#include "device/max7219registers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace ledterm {
namespace {

// A time as the user reads it: milliseconds below a second, seconds from there on.
QString timeCaption(double ms)
{
    return ms < 1000 ? QStringLiteral("%1 ms").arg(czechNumber(ms))
                     : QStringLiteral("%1 s").arg(czechNumber(ms / 1000, 1));
}

QString fullFrameText(const QString &time)
{
    return QStringLiteral("celý snímek (%1 sloupců) se odešle za %2").arg(max7219::digitCount).arg(time);
}

} // namespace

PaceRow::PaceRow(const PaceMenu &pace, QWidget *parent)
    : QWidget(parent)
    , m_pace(pace.pace())
    , m_button(new QToolButton(this))
    , m_fullFrame(new QLabel(this))
{
    m_button->setObjectName(QStringLiteral("pace"));
    m_button->setAccessibleName(QStringLiteral("Tempo odesílání"));
    m_button->setToolTip(QStringLiteral("Pauza po každém bajtu; totéž tempo jako v nabídce mřížky."));
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_button->setMenu(pace.menu());
    m_fullFrame->setObjectName(QStringLiteral("fullFrameTime"));
    auto *label = new QLabel(QStringLiteral("&Tempo odesílání:"), this);
    label->setBuddy(m_button);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_button);
    layout->addWidget(m_fullFrame);
    keepWidth();
    connect(&m_pace, &Pace::changed, this, &PaceRow::showPace);
    showPace();
}

// As wide as the widest texts a pace can give, so that a new pace never widens the window
// and moves what lies beside the row (its close button under the pointer, say).
void PaceRow::keepWidth()
{
    const QString widestMs = QStringLiteral("%1 ms").arg(czechNumber(paceMaxMs - 0.01));
    int button = 0;
    for (const QString &text : {widestMs, QStringLiteral("rychlostí linky (%1 ms)").arg(czechNumber(88.88))}) {
        m_button->setText(text);
        button = std::max(button, m_button->sizeHint().width());
    }
    m_button->setMinimumWidth(button);
    int label = 0;
    for (const QString &time : {QStringLiteral("%1 ms").arg(czechNumber(999.99)),
                                QStringLiteral("%1 s").arg(czechNumber(2 * max7219::digitCount * paceMaxMs / 1000, 1))})
        label = std::max(label, m_fullFrame->fontMetrics().horizontalAdvance(fullFrameText(time)));
    m_fullFrame->setMinimumWidth(label + 2 * m_fullFrame->margin() + 2);
}

void PaceRow::showPace()
{
    const double ms = m_pace.ms();
    m_button->setText(m_pace.atLineSpeed() ? QStringLiteral("rychlostí linky (%1 ms)").arg(czechNumber(ms))
                                           : QStringLiteral("%1 ms").arg(czechNumber(ms)));
    // Address and data for each column.
    const double frameMs = 2 * max7219::digitCount * ms;
    m_fullFrame->setText(fullFrameText(timeCaption(frameMs)));
}

} // namespace ledterm
