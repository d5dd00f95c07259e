#pragma once

#include <QString>
#include <QtGlobal>

namespace ledterm {

// What a MAX7219 does with one register write, in the user's words: "sloupec 3 = 63
// (00111111)", "vypnutí: 1 (displej zapnut)", "no-op" ... The chip reads only the low
// four bits of the address, so an address above 15 is named by the register it reaches.
QString describeRegisterWrite(quint8 address, quint8 data);

} // namespace ledterm
