#pragma once

#include "picaxeside.h"

#include <string>

namespace ledemu {

// The matrix and the registers as text for a terminal: lit LEDs as '@', dark as '.',
// the register states beside them. Starts with the ANSI codes that redraw the screen.
std::string textFace(const PicaxeSide &side, const std::string &settingsLine);

} // namespace ledemu
