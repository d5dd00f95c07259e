#pragma once

#include "serial/comlink.h"

#include <QString>

namespace ledterm {

// The status line's text: the settings text followed by the verdict, one of the suffixes
// below. A settings text too long to be read there is shortened in the middle, so that
// the line always ends with the whole verdict.
QString statusText(const QString &settingsText, const QString &verdict);

// The verdict on an open, in Czech like the rest of the window.
QString openVerdict(const OpenOutcome &outcome);

// Why an open failed, in words the user can act on.
QString describeOpenFailure(const OpenOutcome &outcome);

inline constexpr char16_t openedSuffix[] = u" : OTEVŘEN";
inline constexpr char16_t closedSuffix[] = u" : ZAVŘEN";
inline constexpr char16_t cannotOpenSuffix[] = u" : NELZE OTEVŘÍT";
// Once the open port has stopped working (the adapter was pulled).
inline constexpr char16_t lostSuffix[] = u" : SPOJENÍ PŘERUŠENO";
// Lost, and watched for its device to come back.
inline constexpr char16_t waitingSuffix[] = u" : SPOJENÍ PŘERUŠENO, ČEKÁM NA PŘIPOJENÍ";

// The longest settings text the status line repeats whole.
inline constexpr qsizetype statusSettingsLimit = 200;

} // namespace ledterm
