#pragma once

#include "window/terminalcontrols.h"

class QWidget;

namespace ledterm {

// Builds the window's controls from the control table onto the window, places and sizes
// as designed, with their tab order, and finds each one once by its name: a name missing
// from the table, or of another kind, stops the program at start-up rather than leaving a
// null control for a handler to meet.
TerminalControls buildTerminalForm(QWidget *window);

} // namespace ledterm
