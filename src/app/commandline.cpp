/*
 * Turns the argument list into a CommandLine for the caller to act on, without printing or ending
 * the program here. The options are registered first, Qt's own among them, then the list is parsed
 * once and checked in a fixed order; the first check that holds fills in the result and returns.
 * Errors come before help and version, so --help beside an unknown option or a stray word gives
 * Fail, not ShowHelp.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace ledterm {

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Drives an 8x8 LED matrix (PICAXE + MAX7219) over a serial line."));
    // Not addHelpOption(): it adds --help-all, for Qt's options, which this parser does
    // not print.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Puts <settings> into the settings box at start, such as "
                                                 "/dev/ttyUSB0:2400,N,8,1 (COM1:2400,N,8,1 otherwise)."),
                                  QStringLiteral("settings"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Opens that port once the window shows, as \"OTEVŘÍT COM\" does."));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Starts the device emulator (led-matrix-emulator) on a pseudo-terminal "
                                                 "of its own and opens its port; it ends with the program."));
    parser.addOption(port);
    parser.addOption(open);
    parser.addOption(demo);
    // Qt's own options (-platform offscreen, -style fusion, ...) are left to QApplication;
    // known here, unlisted, so that they are no error and their values no stray arguments.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // In this mode one dash introduces a whole word; by default Qt would read -platform as the
    // bundled letters p, l, a and so on.
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry",
                             "qwindowgeometry", "title", "qwindowtitle", "icon", "qwindowicon", "style",
                             "stylesheet", "session"}) {
        // The value name makes the option take the next word: in "-style fusion" it consumes
        // fusion, which would otherwise fail below as an unexpected argument.
        QCommandLineOption qtOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    // These are plain flags. Registered with a value they would swallow the next word, so
    // "-reverse --open" would lose its --open.
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb"}) {
        QCommandLineOption qtOption(QString::fromLatin1(name));
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }

    // The parser names the program by its path, or with no application object yet not at
    // all, and knows only "[options]": the usage lines are ours, with both forms.
    const auto usage = [&parser] {
        QString text = parser.helpText();
        const QString name = QCoreApplication::applicationName();
        // Replaces the text before the first line break and keeps the break itself, so the
        // description and the option list follow the two usage lines unchanged.
        return text.replace(0, text.indexOf(u'\n'),
                            QStringLiteral("Usage: %1 [--port SETTINGS] [--open]\n       %1 --demo").arg(name));
    };
    CommandLine result;
    // parse() reports a failure through its return value, where process() would print the message
    // and end the program itself.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Fail;
        result.output = QCoreApplication::applicationName() + QStringLiteral(": ") + parser.errorText()
            + QStringLiteral("\n\n") + usage();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.action = CommandLine::Action::Fail;
        result.output = QCoreApplication::applicationName() + QStringLiteral(": Unexpected argument '")
            + parser.positionalArguments().first() + QStringLiteral("'.\n\n") + usage();
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::ShowHelp;
        result.output = usage();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::ShowVersion;
        result.output = QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
        return result;
    }
    if (parser.isSet(port)) {
        result.settingsText = parser.value(port);
        // A text of 32767 characters passes and one of 32768 fails, so the box does not cut a port
        // setting short unnoticed.
        if (result.settingsText.size() > settingsBoxLimit) {
            result.action = CommandLine::Action::Fail;
            result.output = QCoreApplication::applicationName()
                + QStringLiteral(": The value of '--port' is %1 characters long; the settings box holds at most %2.\n\n")
                      .arg(result.settingsText.size())
                      .arg(settingsBoxLimit)
                + usage();
            result.settingsText.clear();
            return result;
        }
    }
    result.open = parser.isSet(open);
    result.demo = parser.isSet(demo);
    // The two name different ports, so neither wins: the text and the demo flag go back to their
    // defaults and the caller gets Fail. --demo with --open passes, and both flags are set.
    if (result.demo && parser.isSet(port)) {
        result.action = CommandLine::Action::Fail;
        result.output = QCoreApplication::applicationName()
            + QStringLiteral(": '--demo' opens the emulator's own port; it takes no '--port'.\n\n") + usage();
        result.settingsText = QString();
        result.demo = false;
        return result;
    }
    return result;
}

} // namespace ledterm
