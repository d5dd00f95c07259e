#pragma once

// The link the program uses on this system: Qt Serial Port where Qt has it for us, the
// Win32 calls on Windows, where this build has no Qt Serial Port. Both take the pause.
#ifdef _WIN32
#include "win32comlink.h"
namespace ledterm {
using SystemComLink = Win32ComLink;
}
#else
#include "qserialcomlink.h"
namespace ledterm {
using SystemComLink = QSerialComLink;
}
#endif
