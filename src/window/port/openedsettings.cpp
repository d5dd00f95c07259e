#include "window/port/openedsettings.h"

#include <QSettings>

namespace ledterm {
namespace {

constexpr auto key = "port/lastOpened";

QSettings store()
{
    // Named outright, so that the tests and tools that build the window share the program's store.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("led-matrix-terminal"),
                     QStringLiteral("led-matrix-terminal"));
}

} // namespace

void rememberOpenedSettings(const QString &settingsText)
{
    QSettings settings = store();
    settings.setValue(key, settingsText.trimmed());
    settings.sync(); // at once: the program may end by a signal or a lost display
}

QString rememberedSettings()
{
    return store().value(key).toString();
}

} // namespace ledterm
