#include "window/anim/pacerow.h"

#include "device/czechnumber.h"
#include "device/max7219registers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace ledterm {
namespace {

// A time as the user reads it: milliseconds below a second, seconds from there on.
QString timeCaption(double ms)
{
    return ms < 1000 ? QStringLiteral("%1 ms").arg(czechNumber(ms)) : QStringLiteral("%1 s").arg(czechNumber(ms / 1000, 1));
}

} // namespace

PaceRow::PaceRow(const Pace &pace, QMenu *paceMenu, QWidget *parent)
    : QWidget(parent)
    , m_pace(pace)
    , m_button(new QToolButton(this))
    , m_fullFrame(new QLabel(this))
{
    m_button->setObjectName(QStringLiteral("pace"));
    m_button->setAccessibleName(QStringLiteral("Tempo odesílání"));
    m_button->setToolTip(QStringLiteral("Pauza po každém bajtu; totéž tempo jako v nabídce mřížky."));
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_button->setMenu(paceMenu);
    m_fullFrame->setObjectName(QStringLiteral("fullFrameTime"));
    auto *label = new QLabel(QStringLiteral("&Tempo odesílání:"), this);
    label->setBuddy(m_button);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_button);
    layout->addWidget(m_fullFrame);
    connect(&m_pace, &Pace::changed, this, &PaceRow::showPace);
    showPace();
}

void PaceRow::showPace()
{
    const double ms = m_pace.ms();
    m_button->setText(m_pace.atLineSpeed() ? QStringLiteral("rychlostí linky (%1 ms)").arg(czechNumber(ms))
                                           : QStringLiteral("%1 ms").arg(czechNumber(ms)));
    // Address and data for each column.
    const double frameMs = 2 * max7219::digitCount * ms;
    m_fullFrame->setText(QStringLiteral("celý snímek (%1 sloupců) se odešle za %2").arg(max7219::digitCount).arg(timeCaption(frameMs)));
}

} // namespace ledterm
