#pragma once

#include "cli/commandline.h"

#include <QString>

namespace ledterm {

// --send, --play and --text: a QCoreApplication and no window, so no display is needed.
// The same readers, port open, pace, orientation, write runs and player as the window's.
// Returns the exit status: 0 when everything was sent, 1 when the port or a file failed
// (nothing sent then) or the port was lost, 128 + the signal's number after SIGINT,
// SIGTERM or SIGHUP (the write under way completes, nothing after it).
int runWithoutWindow(int &argc, char **argv, const CommandLine &commandLine);

// Replaces this process with the program built for these runs alone, which loads no
// widget library and so holds half the memory, when it is installed with this one; returns
// only when it is not (the run then goes on in this process, the same code).
void execWindowlessRunner(char *argv[]);

} // namespace ledterm
