#pragma once

#include "busygate.h"
#include "module/picaxeside.h"

#include <string>

namespace ledemu {

// The matrix and the registers as text for a terminal: lit LEDs as '@', dark as '.',
// the register states beside them, the LEDs as a module wired that way lights them, and
// the bytes the microcontroller lost when the gate is on. Starts with the ANSI codes that
// redraw the screen.
std::string textFace(const PicaxeSide &side, const std::string &settingsLine, ledterm::ModuleWay way,
                     const BusyGate &gate);

} // namespace ledemu
