#pragma once

#include <QString>
#include <QtGlobal>

namespace ledterm {

// The things the program counts in its messages, each with its Czech forms.
enum class CzechNoun { Frame, Byte, Pair, Line, Point, Entry, Character, Column, Run };

// After a number the noun takes the nominative ("5 snímků") or, after "z" and the like,
// the genitive ("odesláno 5 z 16 bajtů").
enum class CzechCase { Nominative, Genitive };

// The form of the noun that goes with n: 1 snímek, 2 to 4 snímky, any other count
// (0, 5, 11, 21, 22, 1000) snímků; in the genitive 1 snímku, any other snímků.
QString czechNounFor(qint64 n, CzechNoun noun, CzechCase grammaticalCase = CzechCase::Nominative);

// The number as czechNumber writes it, then the noun that goes with it: "1 000 snímků".
QString czechCount(qint64 n, CzechNoun noun, CzechCase grammaticalCase = CzechCase::Nominative);

} // namespace ledterm
