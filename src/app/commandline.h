#pragma once

#include <QString>
#include <QStringList>

namespace ledterm {

// The settings box keeps at most this many characters (QLineEdit's maxLength, which the
// box leaves as Qt sets it); a longer --port text would be cut short there.
inline constexpr qsizetype settingsBoxLimit = 32767;

// What the program is asked to do by its arguments:
//   led-matrix-terminal [--port SETTINGS] [--open] [--demo]
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Fail };

    Action action = Action::Run;
    QString settingsText; // for the settings box at start; null for the designed text
    bool open = false;    // open that text's port once the window shows
    bool demo = false;    // start the device emulator and open its port instead
    QString output;       // the help or version text; for Fail, what is wrong and the usage
};

// Reads the arguments, the program's name first. Needs no application object, so that
// help, version and errors need no display.
CommandLine parseCommandLine(const QStringList &arguments);

} // namespace ledterm
