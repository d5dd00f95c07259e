#pragma once

#include "pattern/codeexport.h"
#include "pattern/orientation.h"
#include "pattern/scrolltext.h"
#include "serial/portsuggestions.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ledterm {

// The settings box keeps at most this many characters (QLineEdit's maxLength, which the
// box leaves as Qt sets it); a longer --port text would be cut short there.
inline constexpr qsizetype settingsBoxLimit = 32767;

// The window's "Opakovat" takes at most this many rounds; a run without a window takes the same.
inline constexpr int roundsMax = 9999;

// What a run without a window sends.
enum class Showing {
    Pattern,   // --send: a pattern file or a picture
    Animation, // --play: an animation file or an animated GIF
    Text,      // --text: a running text
};

// What the program is asked to do by its arguments:
//   led-matrix-terminal [--port SETTINGS] [--open]
//   led-matrix-terminal --demo
//   led-matrix-terminal --port SETTINGS [--prepare] --send FILE | --play FILE [--rounds N]
//                       | --text TEXT [--step MS] [--effect NAME] [--hold MS] [--blinks N] [--font FILE] [--rounds N]
//                         [--pace MS] [--orientation WAY] [--quiet]
//   led-matrix-terminal --list-ports
//   led-matrix-terminal --export FORMAT FILE | --text TEXT [--step MS] [--effect NAME] [--hold MS] [--blinks N] [--font
//   FILE]
//                       [--orientation WAY]
struct CommandLine {
    enum class Action {
        Run,       // the window
        Headless,  // send, play or scroll without a window
        ListPorts, // print the ports the settings box would suggest
        Export,    // print a pattern, an animation or a running text as code for a board
        ShowHelp,
        ShowVersion,
        Fail,
    };

    Action action = Action::Run;
    QString settingsText; // for the settings box at start; null for the designed text
    bool open = false;    // open that text's port once the window shows
    bool demo = false;    // start the device emulator and open its port instead
    QString output;       // the help or version text; for Fail, what is wrong and where help is
    QStringList notes;    // what the program took on itself (a bare device's line settings)

    // A run without a window.
    Showing showing = Showing::Pattern;
    QString input;                        // the file of --send or --play ("-": standard input), the text of --text
    bool prepare = false;                 // "Připravit displej" first
    int rounds = 1;                       // 0: until stopped
    int stepMs = 0;                       // of a running text's steps
    std::optional<double> paceMs;         // for this run only; the remembered pace otherwise
    std::optional<ModuleWay> orientation; // likewise
    bool quiet = false;                   // no progress and no result line

    // A running text's effect, its times and its font (--effect, --hold, --blinks), with
    // stepMs as its step.
    ScrollOptions scroll;
    QString fontFile; // --font: the running text's font from a file, read when the run starts

    // --export: the form of code; input and showing (Pattern for a file, Text) as above.
    CodeFormat exportFormat;
};

// Reads the arguments, the program's name first. Needs no application object, so that
// help, version and errors need no display.
CommandLine parseCommandLine(const QStringList &arguments);
// The same from main()'s own arguments, in the system's encoding.
CommandLine parseCommandLine(int argc, char *argv[]);

// The name and version the program answers --version with and names itself by in its
// errors; both programs set them first, before anything reads the arguments.
void nameProgram();

// What both programs answer without running anything: help, the version and the ports
// on standard output (status 0), a bad command line on standard error (status 2). For
// the window, its notes on standard error. Nothing for what is to run.
std::optional<int> answerWithoutRunning(const CommandLine &commandLine);

// --list-ports: each port the settings box would suggest, as the settings text that opens
// it with the given line settings, then the adapter's name after a tab.
QString portListing(const QList<PortSuggestion> &ports, const QString &lineSettings);

} // namespace ledterm
