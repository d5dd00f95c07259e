#pragma once

#include "cli/commandline.h"

namespace ledterm {

// --export: the pattern, animation, picture or running text as code for a board, on
// standard output; the module's orientation is the one given, or the remembered one.
// No port is opened. Returns 0 when the code was printed, 1 when the input failed.
int runExport(int &argc, char **argv, const CommandLine &commandLine);

} // namespace ledterm
