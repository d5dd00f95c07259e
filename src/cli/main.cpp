// The program for the runs without a window alone (--send, --play, --text, --list-ports), which
// led-matrix-terminal hands them to: the same code, without the window's libraries.
#include "cli/commandline.h"
#include "cli/exportrun.h"
#include "cli/headlessrun.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    ledterm::nameProgram();
    const ledterm::CommandLine commandLine = ledterm::parseCommandLine(argc, argv);
    if (const std::optional<int> status = ledterm::answerWithoutRunning(commandLine))
        return *status;
    if (commandLine.action == ledterm::CommandLine::Action::Headless)
        return ledterm::runWithoutWindow(argc, argv, commandLine);
    if (commandLine.action == ledterm::CommandLine::Action::Export)
        return ledterm::runExport(argc, argv, commandLine);
    std::fputs("led-matrix-terminal-headless: jen --send, --play, --text, --list-ports a --export; okno otevírá "
               "led-matrix-terminal\n",
               stderr);
    return 2;
}
