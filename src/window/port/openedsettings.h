#pragma once

#include <QString>

namespace ledterm {

// The settings text that last opened a port, kept in the platform's settings store so
// that the settings box can suggest it first next time.
void rememberOpenedSettings(const QString &settingsText);
// Empty when none has opened yet.
QString rememberedSettings();

} // namespace ledterm
