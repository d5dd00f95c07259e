/*
 * Holds the module's way, read from QSettings at construction; setWay() stores and announces only
 * a real change.
 */
#include "window/orientationsetting.h"

#include <QSettings>

namespace ledterm {
namespace {

const QString wayKey = QStringLiteral("module/orientation");

} // namespace

OrientationSetting::OrientationSetting(QObject *parent)
    : QObject(parent)
    , m_way(moduleWayFromName(QSettings().value(wayKey).toString()).value_or(ModuleWay::Normal))
{
}

void OrientationSetting::setWay(ModuleWay way)
{
    if (way == m_way)
        return;
    m_way = way;
    QSettings().setValue(wayKey, moduleWayName(way));
    emit changed(way);
}

} // namespace ledterm
