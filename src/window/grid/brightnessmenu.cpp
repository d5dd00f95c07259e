#include "window/grid/brightnessmenu.h"

#include "window/port/portsession.h"

#include "device/max7219registers.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace ledterm {

BrightnessMenu::BrightnessMenu(QMenu *menu, const PortSession &port, const DeviceShadow &shadow, PacedLink &link,
                               Send send, QObject *parent)
    : QObject(parent)
    , m_shadow(shadow)
    , m_send(std::move(send))
{
    // A port opened again may lead to a device that was reset: its level is not known.
    connect(&port, &PortSession::opened, this, &BrightnessMenu::markLevelSent);
    // Whatever set the level: this menu, "Připravit displej", the send line, a typed pair.
    // Looked at for every byte sent, so only a level that changed is marked again.
    connect(&link, &PacedLink::byteSent, this, [this] {
        if (m_shadow.intensity() != m_marked)
            markLevelSent();
    });

    QMenu *brightness = menu->addMenu(QStringLiteral("Jas"));
    brightness->setObjectName(QStringLiteral("BrightnessMenu"));
    // The mark is the level last sent, not the one last chosen: a choice waits in the gate
    // and sends nothing while the port is closed.
    m_levels = new QActionGroup(this);
    m_levels->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int level = 0; level <= max7219::intensityMax; ++level) {
        auto *action = new QAction(QString::number(level), this);
        action->setObjectName(QStringLiteral("brightness%1").arg(level));
        action->setCheckable(true);
        m_levels->addAction(action);
        brightness->addAction(action);
        connect(action, &QAction::triggered, this, [this, level] {
            // Marked once its write has gone: a choice refused on a closed port, or dropped
            // by a close before its turn, leaves the mark as it was.
            m_send(level);
            markLevelSent(); // the action checked itself
        });
    }
}

void BrightnessMenu::markLevelSent()
{
    m_marked = m_shadow.intensity();
    const QList<QAction *> levels = m_levels->actions();
    for (int level = 0; level < levels.size(); ++level)
        levels[level]->setChecked(level == m_shadow.intensity());
}

} // namespace ledterm
