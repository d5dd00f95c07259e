#pragma once

#include "comlink.h"

#include <QString>

namespace ledterm {

// What the open button does to the link: the modem lines are switched off after every
// open, whether it worked or not. Closing is closeLink.
OpenOutcome openPort(ComLink &link, const QString &settingsText);

} // namespace ledterm
