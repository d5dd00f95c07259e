/*
 * Saves and returns the text that last opened a port, with one length limit applied both ways.
 */
#include "files/openedsettings.h"

#include "files/settingkeys.h"
#include "files/settingsstore.h"

namespace ledterm {

void rememberOpenedSettings(const QString &settingsText)
{
    const QString text = settingsText.trimmed();
    // A text over the limit leaves the earlier remembered one in place.
    if (text.size() > longestRememberedSettings)
        return;
    Remembered<QString>(settingKeys::lastOpenedPort, QString()).store(text);
}

QString rememberedSettings()
{
    // Set by the lambda below, so it is tested only after load().
    bool unfit = false;
    const Remembered<QString> lastOpened(
        settingKeys::lastOpenedPort, QString(), [&unfit](const QVariant &stored, const QString &none) {
            // A missing key is not unfit: there is nothing to remove.
            if (!stored.isValid())
                return none;
            // A hand-edited text with commas but no quotes reads
            // back as a list: no text either.
            if (stored.typeId() == QMetaType::QString && stored.toString().size() <= longestRememberedSettings)
                return stored.toString();
            unfit = true;
            return none;
        });
    const QString text = lastOpened.load();
    if (unfit)
        lastOpened.forget();
    return text;
}

} // namespace ledterm
