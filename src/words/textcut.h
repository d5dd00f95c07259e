#pragma once

#include <QString>
#include <QStringView>

namespace ledterm {

// How much of the text (in UTF-16 units) is its longest start of whole characters, as a
// reader sees them, with at most maxCodePoints code points: a cut never splits a surrogate
// pair or a letter from its combining accents.
qsizetype wholeCharactersWithin(QStringView text, qsizetype maxCodePoints);

// A piece of a file or of typed text as a message quotes it. What cannot be shown, NUL and
// the other control characters, stands as �, as the receive box shows them: passed on as a
// C string (to a screen reader's bus, a terminal) a NUL would end the message there. A
// longer piece keeps its first whole characters and an ellipsis.
QString quotedForMessage(QStringView text, qsizetype longest = 24);

} // namespace ledterm
