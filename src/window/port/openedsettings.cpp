#include "window/port/openedsettings.h"

#include "files/settingsstore.h"

namespace ledterm {
namespace {

constexpr auto key = "port/lastOpened";

QSettings store()
{
    return settingsStore();
}

} // namespace

void rememberOpenedSettings(const QString &settingsText)
{
    QSettings settings = store();
    const QString text = settingsText.trimmed();
    if (text.size() > longestRememberedSettings)
        return;
    settings.setValue(key, text);
    settings.sync(); // at once: the program may end by a signal or a lost display
}

QString rememberedSettings()
{
    QSettings settings = store();
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return QString();
    // A hand-edited text with commas but no quotes reads back as a list: no text either.
    if (value.typeId() == QMetaType::QString && value.toString().size() <= longestRememberedSettings)
        return value.toString();
    settings.remove(key);
    settings.sync();
    return QString();
}

void rememberOption(const QString &key, bool on)
{
    QSettings settings = store();
    settings.setValue(key, on);
    settings.sync();
}

bool rememberedOption(const QString &key)
{
    return store().value(key, false).toBool();
}

} // namespace ledterm
