#pragma once

#include "comlink.h"

#include <QString>

namespace ledterm {

// What the open, close and change buttons do to the link, each returning the new text
// of the status line: the settings text followed by the outcome.
QString openPort(ComLink &link, const QString &settingsText);
QString closePort(ComLink &link, const QString &settingsText);

// The status line once the open port has stopped working (the adapter was pulled).
QString lostPortStatus(const QString &openedSettingsText);

// The status line's words for a failed open, in Czech like the rest of the window.
QString describeOpenFailure(const OpenOutcome &outcome);

inline constexpr char16_t openedSuffix[] = u" : OTEVŘEN";
inline constexpr char16_t closedSuffix[] = u" : ZAVŘEN";
inline constexpr char16_t cannotOpenSuffix[] = u" : NELZE OTEVŘÍT";
inline constexpr char16_t lostSuffix[] = u" : SPOJENÍ PŘERUŠENO";

} // namespace ledterm
