/*
 * Holds the module's way, loaded from the store by name, and announces each change.
 */
#include "show/orientationsetting.h"

#include "files/settingkeys.h"

namespace ledterm {

// The stored way is read whatever remember says; a name not recognised gives Normal.
OrientationSetting::OrientationSetting(Remember remember, QObject *parent)
    : QObject(parent)
    , m_stored(settingKeys::orientation, QString())
    , m_remember(remember)
    , m_way(moduleWayFromName(m_stored.load()).value_or(ModuleWay::Normal))
{
}

void OrientationSetting::setWay(ModuleWay way)
{
    if (way == m_way)
        return;
    m_way = way;
    if (m_remember == Remember::Yes)
        m_stored.store(moduleWayName(way));
    emit changed(way);
}

} // namespace ledterm
