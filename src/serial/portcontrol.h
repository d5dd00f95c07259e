#pragma once

#include "comlink.h"

#include <QString>

namespace ledterm {

// What the open, close and change buttons do to the link. The modem lines are switched
// off after every open, whether it worked or not, and before every close.
OpenOutcome openPort(ComLink &link, const QString &settingsText);
void closePort(ComLink &link);

} // namespace ledterm
