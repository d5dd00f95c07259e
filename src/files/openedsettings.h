#pragma once

#include <QString>

namespace ledterm {

// No longer text has ever opened a port: a device path longer than the system's PATH_MAX
// (4096 bytes) fails to open, and the line settings after it take a few dozen characters.
// A longer remembered text is a hand-edited or corrupted store, and it is dropped.
inline constexpr qsizetype longestRememberedSettings = 4096 + 64;

// The settings text that last opened a port, kept in the settings file so that the
// settings box can suggest it first next time.
void rememberOpenedSettings(const QString &settingsText);
// Empty when none has opened yet, or when what is stored is longer than any text that
// opens a port (then it is removed from the store too).
QString rememberedSettings();

} // namespace ledterm
