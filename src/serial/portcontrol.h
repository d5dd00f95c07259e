#pragma once

#include "comlink.h"

#include <QString>

namespace ledterm {

// What the open button does to the link, and the status line's text for its outcome.
OpenOutcome openPort(ComLink &link, const QString &settingsText);
QString openStatus(const QString &settingsText, const OpenOutcome &outcome);
// What the close and change buttons do, returning the new text of the status line.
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
