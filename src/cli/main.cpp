// The program for the runs without a window alone (--send, --play, --text), which
// led-matrix-terminal hands them to: the same code, without the window's libraries.
#include "cli/commandline.h"
#include "cli/headlessrun.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("led-matrix-terminal"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LEDTERM_VERSION));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ledterm::CommandLine commandLine = ledterm::parseCommandLine(arguments);
    switch (commandLine.action) {
    case ledterm::CommandLine::Action::Headless: return ledterm::runWithoutWindow(argc, argv, commandLine);
    case ledterm::CommandLine::Action::ShowHelp:
    case ledterm::CommandLine::Action::ShowVersion:
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        return 0;
    case ledterm::CommandLine::Action::Fail:
        std::fputs(commandLine.output.toLocal8Bit().constData(), stderr);
        return 2;
    case ledterm::CommandLine::Action::Run:
    case ledterm::CommandLine::Action::ListPorts: break;
    }
    std::fputs("led-matrix-terminal-headless: only --send, --play and --text; the rest is led-matrix-terminal's\n", stderr);
    return 2;
}
