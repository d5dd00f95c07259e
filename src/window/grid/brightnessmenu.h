#pragma once

#include "device/deviceshadow.h"
#include "gate/pacedlink.h"

#include <QObject>

#include <functional>
#include <optional>

class QActionGroup;
class QMenu;

namespace ledterm {

class PortSession;

// The grid menu's "Jas": the brightness levels, marked by the level last sent (not the one
// last chosen).
class BrightnessMenu : public QObject {
    Q_OBJECT
public:
    // Queues the write of a brightness level. False when refused.
    using Send = std::function<bool(int level)>;

    // The submenu goes on menu. The level marked is the one shadow holds, followed as link's
    // bytes go and forgotten when port opens again.
    BrightnessMenu(QMenu *menu, const PortSession &port, const DeviceShadow &shadow, PacedLink &link, Send send,
                   QObject *parent = nullptr);

private:
    void markLevelSent();

    const DeviceShadow &m_shadow;
    Send m_send;
    QActionGroup *m_levels = nullptr; // 0 to 15
    std::optional<int> m_marked;      // the level last marked
};

} // namespace ledterm
