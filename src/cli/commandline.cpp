#include "cli/commandline.h"

#include "device/linepace.h"
#include "files/openedsettings.h"
#include "files/settingsstore.h"
#include "pattern/animation.h"
#include "pattern/scrolltext.h"
#include "serial/portsuggestions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <variant>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace ledterm {
namespace {

#ifdef Q_OS_WIN
// Windows has no signals to end a run with, and its window's program no console to print to.
const QString description = QStringLiteral(
    "Drives an 8x8 LED matrix (PICAXE + MAX7219) over a serial line.\n"
    "\n"
    "The first two forms open the window; --send, --play and --text run without one and\n"
    "end with status 0 when everything was sent, 1 when the port or a file fails, 2 for a\n"
    "bad command line. In cmd or PowerShell run led-matrix-terminal-cli.exe: it prints\n"
    "there and cmd waits for its status. led-matrix-terminal.exe is the window's program.");
// The console program's name: the one to type.
const QString usageName = QStringLiteral("led-matrix-terminal-cli");
const QString portExample = QStringLiteral("COM5:2400,N,8,1 (the COM port Device Manager shows under \"Ports (COM & LPT)\")");
#else
const QString description = QStringLiteral(
    "Drives an 8x8 LED matrix (PICAXE + MAX7219) over a serial line.\n"
    "\n"
    "The first two forms open the window; --send, --play and --text run without one (no\n"
    "display needed) and end with status 0 when everything was sent, 1 when the port or a\n"
    "file fails, 2 for a bad command line, 130, 143 or 129 on SIGINT, SIGTERM or SIGHUP.");
const QString usageName;
const QString portExample = QStringLiteral("/dev/ttyUSB0:2400,N,8,1 (COM1:2400,N,8,1 otherwise)");
#endif

// Every form, in place of the parser's one "[options]" line.
const QString forms = QStringLiteral(
    "Usage: %1 [--port SETTINGS] [--open]\n"
    "       %1 --demo\n"
    "       %1 --port SETTINGS [--prepare] --send FILE\n"
    "       %1 --port SETTINGS [--prepare] --play FILE [--rounds N]\n"
    "       %1 --port SETTINGS [--prepare] --text TEXT [--step MS] [--rounds N]\n"
    "           with --text also: [--effect NAME] [--hold MS] [--blinks N] [--font FILE]\n"
    "           with --send, --play, --text also: [--pace MS] [--orientation WAY] [--quiet]\n"
    "       %1 --list-ports\n"
    "       %1 --export FORMAT FILE | --text TEXT [--step MS]   [--orientation WAY]");

// A whole number from low to high, nothing otherwise.
std::optional<int> wholeNumber(const QString &text, int low, int high)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= low && n <= high ? std::optional<int>(n) : std::nullopt;
}

// Milliseconds with a decimal point or the Czech comma.
std::optional<double> decimalNumber(QString text)
{
    bool ok = false;
    const double n = text.trimmed().replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(n) ? std::optional<double>(n) : std::nullopt;
}

QString wayNames()
{
    QStringList names;
    for (const ModuleWay way : allModuleWays)
        names << moduleWayName(way);
    return names.join(QStringLiteral(", "));
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    // Not addHelpOption(): it adds --help-all, for Qt's options, which this parser does
    // not print.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Puts <settings> into the settings box at start, such as %1; "
                                                 "with --send, --play or --text the port they go to.")
                                      .arg(portExample),
                                  QStringLiteral("settings"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Opens that port once the window shows, as \"OTEVŘÍT COM\" does."));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Starts the device emulator (led-matrix-emulator) on a pseudo-terminal "
                                                 "of its own and opens its port; it ends with the program."));
    const QCommandLineOption send(QStringLiteral("send"),
                                  QStringLiteral("Sends a pattern file (as \"Uložit obrazec…\" writes it) or a picture, "
                                                 "as \"Odeslat obrazec do displeje\" does; - reads standard input."),
                                  QStringLiteral("file"));
    const QCommandLineOption play(QStringLiteral("play"),
                                  QStringLiteral("Plays an animation file (as \"Uložit animaci…\" writes it) or an "
                                                 "animated GIF, as \"Přehrát\" does."),
                                  QStringLiteral("file"));
    const QCommandLineOption text(QStringLiteral("text"),
                                  QStringLiteral("Shows a running text as \"Text…\" makes it: scrolled from right to left, "
                                                 "or as --effect says."),
                                  QStringLiteral("text"));
    const QCommandLineOption prepare(QStringLiteral("prepare"),
                                     QStringLiteral("First sends what \"Připravit displej\" sends."));
    const QCommandLineOption rounds(QStringLiteral("rounds"),
                                    QStringLiteral("How many times --play or --text goes round (1; 0: until stopped)."),
                                    QStringLiteral("n"));
    const QCommandLineOption step(QStringLiteral("step"),
                                  QStringLiteral("How long each step of --text stays (%1 ms).").arg(ScrollOptions{}.stepMs),
                                  QStringLiteral("ms"));
    const QCommandLineOption effect(QStringLiteral("effect"),
                                    QStringLiteral("How --text moves, as \"Text…\" offers it: %1 (left).").arg(textEffectNames()),
                                    QStringLiteral("name"));
    const QCommandLineOption hold(QStringLiteral("hold"),
                                  QStringLiteral("How long a whole picture of --text stands: the wipe's page, the blink's "
                                                 "light, a letter, the start before the scroll (%1 ms).")
                                      .arg(ScrollOptions{}.holdMs),
                                  QStringLiteral("ms"));
    const QCommandLineOption blinks(QStringLiteral("blinks"),
                                    QStringLiteral("How many times --effect blink blinks each page (%1, up to %2).")
                                        .arg(ScrollOptions{}.blinks)
                                        .arg(maxBlinks),
                                    QStringLiteral("n"));
    const QCommandLineOption font(QStringLiteral("font"),
                                  QStringLiteral("The font of --text from a file, as \"Písmo\" takes it: a console font (PSF) "
                                                 "or an X11 bitmap font (PCF, BDF), up to 8 pixels high."),
                                  QStringLiteral("file"));
    const QCommandLineOption pace(QStringLiteral("pace"),
                                  QStringLiteral("The pause after each byte, %1 to %2 ms, for this run only "
                                                 "(the remembered \"Tempo odesílání\" otherwise).")
                                      .arg(paceMinMs).arg(paceMaxMs),
                                  QStringLiteral("ms"));
    const QCommandLineOption orientation(QStringLiteral("orientation"),
                                         QStringLiteral("How the module is wired, for this run only (the remembered "
                                                        "\"Natočení modulu\" otherwise): %1.").arg(wayNames()),
                                         QStringLiteral("way"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Prints no progress and no result line; a failure still says why."));
    const QCommandLineOption listPorts(QStringLiteral("list-ports"),
                                       QStringLiteral("Prints the serial ports the settings box would suggest, one a line, "
                                                      "with the adapter's name."));
    const QCommandLineOption exportCode(QStringLiteral("export"),
                                        QStringLiteral("Prints a pattern file, an animation file or a picture (FILE, - for "
                                                       "standard input), or --text, as code for a board, as \"Kopírovat "
                                                       "jako\" makes it; needs no port. The format: %1.").arg(codeFormatNames()),
                                        QStringLiteral("format"));
    parser.addOptions({port, open, demo, send, play, text, prepare, rounds, step, pace, orientation, quiet, listPorts, exportCode, effect, hold, blinks, font});
    // Qt's own options (-platform offscreen, -style fusion, ...) are left to QApplication;
    // known here, unlisted, so that they are no error and their values no stray arguments.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry",
                             "qwindowgeometry", "title", "qwindowtitle", "icon", "qwindowicon", "style",
                             "stylesheet", "session"}) {
        QCommandLineOption qtOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb"}) {
        QCommandLineOption qtOption(QString::fromLatin1(name));
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }

    // The parser names the program by its path, or with no application object yet not at
    // all, and knows only "[options]": the usage lines are ours, with every form.
    const auto usage = [&parser] {
        QString text = parser.helpText();
        return text.replace(0, text.indexOf(u'\n'),
                            forms.arg(usageName.isEmpty() ? QCoreApplication::applicationName() : usageName));
    };
    CommandLine result;
    const auto fail = [&](const QString &why) {
        CommandLine failed;
        failed.action = CommandLine::Action::Fail;
        failed.output = QCoreApplication::applicationName() + QStringLiteral(": ") + why + QStringLiteral("\n\n") + usage();
        return failed;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Only --export takes a file without an option's name.
    if (!parser.isSet(exportCode) && !parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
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
        if (result.settingsText.size() > settingsBoxLimit)
            return fail(QStringLiteral("The value of '--port' is %1 characters long; the settings box holds at most %2.")
                            .arg(result.settingsText.size())
                            .arg(settingsBoxLimit));
    }
    result.open = parser.isSet(open);
    result.demo = parser.isSet(demo);
    if (result.demo && parser.isSet(port))
        return fail(QStringLiteral("'--demo' opens the emulator's own port; it takes no '--port'."));

    // Each option the window takes no part in names the forms it belongs to.
    QStringList forms;
    for (const QCommandLineOption *form : {&send, &play, &text}) {
        if (parser.isSet(*form))
            forms << QStringLiteral("'--%1'").arg(form->names().first());
    }
    if (parser.isSet(listPorts)) {
        for (const QCommandLineOption *other : {&port, &open, &demo, &send, &play, &text, &prepare, &rounds, &step, &pace,
                                                &orientation, &quiet, &exportCode, &effect, &hold, &blinks, &font}) {
            if (parser.isSet(*other))
                return fail(QStringLiteral("'--list-ports' takes no '--%1'.").arg(other->names().first()));
        }
        result.action = CommandLine::Action::ListPorts;
        return result;
    }
    const bool exporting = parser.isSet(exportCode);
    if (exporting) {
        const auto format = codeFormatNamed(parser.value(exportCode).trimmed());
        if (!format)
            return fail(QStringLiteral("'--export' takes one of %1, not '%2'.").arg(codeFormatNames(), parser.value(exportCode)));
        for (const QCommandLineOption *other : {&port, &open, &demo, &send, &play, &prepare, &rounds, &pace, &quiet}) {
            if (parser.isSet(*other))
                return fail(QStringLiteral("'--export' needs no port and plays nothing; it takes no '--%1'.").arg(other->names().first()));
        }
        const QStringList files = parser.positionalArguments();
        if (parser.isSet(text) == !files.isEmpty() || files.size() > 1)
            return fail(QStringLiteral("'--export' needs one file, or '--text'."));
        result.action = CommandLine::Action::Export;
        result.exportFormat = *format;
        result.showing = parser.isSet(text) ? Showing::Text : Showing::Pattern;
        result.input = parser.isSet(text) ? parser.value(text) : files.first();
        if (result.input.isEmpty())
            return fail(parser.isSet(text) ? QStringLiteral("'--text' needs some text to show.")
                                           : QStringLiteral("'--export' needs a file name."));
    } else {
        if (forms.size() > 1)
            return fail(QStringLiteral("%1 cannot go together; one of them at a time.").arg(forms.join(QStringLiteral(" and "))));
        if (forms.isEmpty()) {
            for (const QCommandLineOption *option : {&prepare, &rounds, &step, &pace, &orientation, &quiet, &effect, &hold, &blinks, &font}) {
                if (parser.isSet(*option))
                    return fail(QStringLiteral("'--%1' goes with '--send', '--play' or '--text'.").arg(option->names().first()));
            }
            return result;
        }

        // Without a window.
        const QString form = forms.first();
        for (const QCommandLineOption *windowOnly : {&open, &demo}) {
            if (parser.isSet(*windowOnly))
                return fail(QStringLiteral("%1 runs without a window; it takes no '--%2'.").arg(form, windowOnly->names().first()));
        }
        if (!parser.isSet(port))
            return fail(QStringLiteral("%1 needs '--port', the settings text of the port to send to.").arg(form));
        result.action = CommandLine::Action::Headless;
        result.showing = parser.isSet(send) ? Showing::Pattern : parser.isSet(play) ? Showing::Animation : Showing::Text;
        result.input = parser.value(parser.isSet(send) ? send : parser.isSet(play) ? play : text);
        if (result.input.isEmpty())
            return fail(result.showing == Showing::Text ? QStringLiteral("'--text' needs some text to show.")
                                                        : QStringLiteral("%1 needs a file name.").arg(form));
        result.prepare = parser.isSet(prepare);
        result.quiet = parser.isSet(quiet);
        if (parser.isSet(rounds)) {
            if (result.showing == Showing::Pattern)
                return fail(QStringLiteral("'--rounds' goes with '--play' or '--text'."));
            const auto n = wholeNumber(parser.value(rounds), 0, roundsMax);
            if (!n)
                return fail(QStringLiteral("'--rounds' takes a whole number from 0 (until stopped) to %1, not '%2'.")
                                .arg(roundsMax)
                                .arg(parser.value(rounds)));
            result.rounds = *n;
        }
    }
    result.stepMs = ScrollOptions{}.stepMs;
    if (parser.isSet(step)) {
        if (result.showing != Showing::Text)
            return fail(QStringLiteral("'--step' goes with '--text'."));
        const auto ms = wholeNumber(parser.value(step), frameMinMs, frameMaxMs);
        if (!ms)
            return fail(QStringLiteral("'--step' takes whole milliseconds from %1 to %2, not '%3'.")
                            .arg(frameMinMs)
                            .arg(frameMaxMs)
                            .arg(parser.value(step)));
        result.stepMs = *ms;
    }
    result.scroll.stepMs = result.stepMs;
    for (const QCommandLineOption *textOnly : {&effect, &hold, &blinks, &font}) {
        if (parser.isSet(*textOnly) && result.showing != Showing::Text)
            return fail(QStringLiteral("'--%1' goes with '--text'.").arg(textOnly->names().first()));
    }
    if (parser.isSet(effect)) {
        const auto named = textEffectNamed(parser.value(effect).trimmed());
        if (!named)
            return fail(QStringLiteral("'--effect' takes one of %1, not '%2'.").arg(textEffectNames(), parser.value(effect)));
        result.scroll.effect = named->effect;
        result.scroll.direction = named->direction;
    }
    if (parser.isSet(hold)) {
        const auto ms = wholeNumber(parser.value(hold), frameMinMs, frameMaxMs);
        if (!ms)
            return fail(QStringLiteral("'--hold' takes whole milliseconds from %1 to %2, not '%3'.")
                            .arg(frameMinMs)
                            .arg(frameMaxMs)
                            .arg(parser.value(hold)));
        result.scroll.holdMs = *ms;
    }
    if (parser.isSet(font)) {
        result.fontFile = parser.value(font);
        if (result.fontFile.isEmpty())
            return fail(QStringLiteral("'--font' needs a file name."));
    }
    if (parser.isSet(blinks)) {
        const auto n = wholeNumber(parser.value(blinks), 1, maxBlinks);
        if (!n)
            return fail(QStringLiteral("'--blinks' takes a whole number from 1 to %1, not '%2'.").arg(maxBlinks).arg(parser.value(blinks)));
        result.scroll.blinks = *n;
    }
    if (parser.isSet(pace)) {
        const auto ms = decimalNumber(parser.value(pace));
        if (!ms || *ms < paceMinMs || *ms > paceMaxMs)
            return fail(QStringLiteral("'--pace' takes milliseconds from %1 to %2, not '%3'.")
                            .arg(paceMinMs)
                            .arg(paceMaxMs)
                            .arg(parser.value(pace)));
        result.paceMs = *ms;
        // The line's rate is known from the settings text already; a text that names no
        // line fails later, as the port's fault.
        const ParsedSettings line = parseSettings(result.settingsText.toStdString());
        if (const auto *settings = std::get_if<SerialSettings>(&line)) {
            if (const auto problem = paceProblem(*ms, *settings))
                return fail(QStringLiteral("Tempo odesílání: ") + *problem);
        }
    }
    if (parser.isSet(orientation)) {
        result.orientation = moduleWayFromName(parser.value(orientation).trimmed());
        if (!result.orientation)
            return fail(QStringLiteral("'--orientation' takes one of %1, not '%2'.").arg(wayNames(), parser.value(orientation)));
    }
    return result;
}

CommandLine parseCommandLine(int argc, char *argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    // The system's encoding there is the ANSI code page, which loses letters it lacks
    // wherever the manifest's UTF-8 is not honoured: the wide command line keeps them all.
    int count = 0;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
        return parseCommandLine(arguments);
    }
#endif
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return parseCommandLine(arguments);
}

void nameProgram()
{
    QCoreApplication::setApplicationName(QString::fromUtf16(appName));
    QCoreApplication::setApplicationVersion(QStringLiteral(LEDTERM_VERSION));
}

QString portListing(const QList<PortSuggestion> &ports, const QString &lineSettings)
{
    QString listing;
    for (const PortSuggestion &port : ports) {
        listing += port.device + u':' + lineSettings;
        if (!port.description.isEmpty())
            listing += u'\t' + port.description;
        listing += u'\n';
    }
    return listing;
}

std::optional<int> answerWithoutRunning(const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Fail:
        std::fputs(commandLine.output.toLocal8Bit().constData(), stderr);
        return 2;
    case CommandLine::Action::ListPorts:
        // Without a window: reads the remembered text and writes nothing.
        readSettingsOnly();
        // With the line settings of the text that last opened a port, as the box offers them.
        std::fputs(portListing(systemPorts(), lineSettingsOf(rememberedSettings())).toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Run:
    case CommandLine::Action::Headless:
    case CommandLine::Action::Export: break;
    }
    return std::nullopt;
}

} // namespace ledterm
