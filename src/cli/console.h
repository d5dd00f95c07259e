#pragma once

namespace ledterm {

// Lets what a command-line form prints reach the person who typed it. On Windows the
// window's program has no console of its own: when asked to borrow, and nothing catches
// its output, it writes to the console of the cmd or PowerShell that started it, if any,
// so that --help and a mistake are seen (the console program, led-matrix-terminal-cli,
// has one). A console then shows UTF-8 for the run, as the manifest makes everything
// printed UTF-8, and gets its own code page back at the end. Nothing to do elsewhere.
void prepareConsole(bool borrowParent);

} // namespace ledterm
