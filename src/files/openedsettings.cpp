#include "files/openedsettings.h"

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
    const QString text = settingsText.trimmed();
    if (text.size() > longestRememberedSettings || !settingsWritable())
        return;
    QSettings settings = store();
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
    if (settingsWritable()) {
        settings.remove(key);
        settings.sync();
    }
    return QString();
}

void rememberOption(const QString &key, bool on)
{
    if (!settingsWritable())
        return;
    QSettings settings = store();
    settings.setValue(key, on);
    settings.sync();
}

bool rememberedOption(const QString &key)
{
    return store().value(key, false).toBool();
}

} // namespace ledterm
