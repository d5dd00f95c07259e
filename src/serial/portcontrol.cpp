#include "portcontrol.h"

namespace ledterm {

OpenOutcome openPort(ComLink &link, const QString &settingsText)
{
    // The library takes the text in the system's 8-bit encoding, as a device path needs it.
    const OpenOutcome outcome = link.OPENCOM(settingsText.toLocal8Bit());
    link.DTR(0);
    link.RTS(0);
    return outcome;
}

} // namespace ledterm
