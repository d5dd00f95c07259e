#pragma once

#include "comlink.h"

#include <QString>

namespace ledterm {

// What the open button does to the link: the modem lines are switched off after every
// open, whether it worked or not. Closing is closeLink.
OpenOutcome openPort(ComLink &link, const QString &settingsText);

// What the program says of bytes it did not send because no port is open.
inline constexpr char16_t portNotOpenWords[] = u"port není otevřen, nic neodešlo";

} // namespace ledterm
