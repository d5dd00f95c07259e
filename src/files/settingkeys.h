#pragma once

#include <QLatin1String>

// Every key of the one settings file (settingsstore.h), in one place: what each remembers
// and who reads it. Each is read and written through Remembered<T>.
namespace ledterm::settingKeys {

// The settings text that last opened a port (files/openedsettings).
inline constexpr QLatin1String lastOpenedPort{"port/lastOpened"};
// "Připojit znovu, až se zařízení vrátí" and "…a obnovit displej" (window/port/reconnect).
inline constexpr QLatin1String reconnect{"port/reconnect"};
inline constexpr QLatin1String reconnectRestoresDisplay{"port/reconnectRestoresDisplay"};
// The pace, and whether it is the line's own speed (show/pacesetting).
inline constexpr QLatin1String paceMs{"sending/paceMs"};
inline constexpr QLatin1String atLineSpeed{"sending/atLineSpeed"};
// How the user's module is wired (show/orientationsetting).
inline constexpr QLatin1String orientation{"module/orientation"};
// The running text's font (window/anim/scrolltextdialog): "wide", "narrow" or a font file's path.
inline constexpr QLatin1String textFont{"animation/textFont"};
// Where the user left a window: this, then the window's class name (window/secondwindow).
inline constexpr QLatin1String windowPlacePrefix{"windows/"};

} // namespace ledterm::settingKeys
