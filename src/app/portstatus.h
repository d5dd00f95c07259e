#pragma once

#include "serial/comlink.h"

#include <QString>

namespace ledterm {

// The status line's texts: the settings text followed by the outcome, in Czech like the
// rest of the window.
QString openStatus(const QString &settingsText, const OpenOutcome &outcome);
QString closedStatus(const QString &settingsText);
// Once the open port has stopped working (the adapter was pulled).
QString lostStatus(const QString &openedSettingsText);

// Why an open failed, in words the user can act on.
QString describeOpenFailure(const OpenOutcome &outcome);

inline constexpr char16_t openedSuffix[] = u" : OTEVŘEN";
inline constexpr char16_t closedSuffix[] = u" : ZAVŘEN";
inline constexpr char16_t cannotOpenSuffix[] = u" : NELZE OTEVŘÍT";
inline constexpr char16_t lostSuffix[] = u" : SPOJENÍ PŘERUŠENO";

} // namespace ledterm
