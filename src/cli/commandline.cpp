/*
 * Turns the program's arguments into one CommandLine value and answers at once the requests that
 * need no run: help, version, the port list and errors. Parsing goes through a fixed series of
 * checks, and the first one that fails decides the single message the user gets. What passes comes
 * out as a window run, a headless run or an export, with its texts and numbers checked as far as
 * that works without opening a file or a port. answerWithoutRunning() then prints what is due and
 * returns an exit code, or nothing when the caller has to carry on. nameProgram() has to come
 * before the parsing, because the messages read the application name.
 */
#include "cli/commandline.h"

#include "device/linepace.h"
#include "files/openedsettings.h"
#include "files/settingsstore.h"
#include "pattern/animation.h"
#include "pattern/scrolltext.h"
#include "serial/portsuggestions.h"
#include "words/commandlinewords.h"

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
    "Ovládá matici LED 8×8 (PICAXE + MAX7219) po sériové lince.\n"
    "\n"
    "První dva tvary otevřou okno; --send, --play, --text, --list-ports a --export běží\n"
    "bez okna a nastavení jen čtou. V cmd nebo PowerShellu spouštějte\n"
    "led-matrix-terminal-cli.exe: vypisuje tam a cmd počká na jeho návratový kód;\n"
    "led-matrix-terminal.exe je program okna.\n"
    "\n"
    "Návratový kód: 0 vše odesláno (okno zavřeno); 1 odmítl soubor, port nebo linka,\n"
    "nebo se port ztratil; 2 chyba v příkazovém řádku (nic se nečetlo ani neotevřelo).");
// The console program's name: the one to type.
const QString usageName = QStringLiteral("led-matrix-terminal-cli");
const QString portExample = QStringLiteral(
    "COM5:2400,N,8,1 (port COM, který Správce zařízení ukazuje pod „Porty (COM a LPT)“)");
#else
const QString description = QStringLiteral(
    "Ovládá matici LED 8×8 (PICAXE + MAX7219) po sériové lince.\n"
    "\n"
    "První dva tvary otevřou okno; --send, --play, --text, --list-ports a --export běží\n"
    "bez okna (displej není potřeba) a nastavení jen čtou.\n"
    "\n"
    "Návratový kód: 0 vše odesláno (okno zavřeno); 1 odmítl soubor, port, linka nebo\n"
    "displej, nebo se port ztratil; 2 chyba v příkazovém řádku (nic se nečetlo ani\n"
    "neotevřelo); 130, 143, 129 po SIGINT, SIGTERM, SIGHUP.");
// Left empty on purpose of the fallback: wherever a command to type is shown, an empty usageName
// gives way to the application name.
const QString usageName;
const QString portExample = QStringLiteral("/dev/ttyUSB0:2400,N,8,1 (jinak COM1:2400,N,8,1)");
#endif

// Every form, in place of the parser's one "[options]" line.
const QString forms = QStringLiteral(
    "Použití: %1 [--port NASTAVENÍ] [--open]\n"
    "         %1 --demo\n"
    "         %1 --port NASTAVENÍ [--prepare] --send SOUBOR\n"
    "         %1 --port NASTAVENÍ [--prepare] --play SOUBOR [--rounds N]\n"
    "         %1 --port NASTAVENÍ [--prepare] --text TEXT [--step MS] [--rounds N]\n"
    "             u --text také: [--effect NÁZEV] [--hold MS] [--blinks N] [--font SOUBOR]\n"
    "             u --send, --play a --text také: [--pace MS] [--orientation NATOČENÍ] [--quiet]\n"
    "         %1 --list-ports\n"
    "         %1 --export FORMÁT SOUBOR | --text TEXT [--step MS]   [--orientation NATOČENÍ]");

// A whole number from low to high, nothing otherwise.
std::optional<int> wholeNumber(const QString &text, int low, int high)
{
    // toInt() clears ok for an empty text, for "2.5" and for a number too large for an int, so
    // these end up as nothing, just like a number outside the limits. Both limits are allowed
    // values: with 0 and 10, " 10 " gives 10 and "11" gives nothing.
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

// Builds the list from allModuleWays, so the help text and the refusal of a wrong --orientation
// name the same choices.
QString wayNames()
{
    QStringList names;
    for (const ModuleWay way : allModuleWays)
        names << moduleWayName(way);
    return names.join(QStringLiteral(", "));
}

} // namespace

// Expects the program's name as the first item, which the parser skips. It prints nothing and does
// not exit: each outcome, a failure included, is in the returned value. The order of the checks
// matters, since later ones rely on what earlier ones have ruled out.
CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    // Not addHelpOption() and addVersionOption(): they add --help-all, for Qt's options,
    // which this parser does not print, and describe themselves in English.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Vypíše tuto nápovědu."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Vypíše verzi."));
    parser.addOptions({help, version});
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Dá <nastavení> do pole nastavení při startu, třeba %1; u --send, "
                                                 "--play a --text port, kam jdou. Samotný port bez nastavení linky "
                                                 "dostane %2.")
                                      .arg(portExample, QString::fromUtf16(defaultLineSettings)),
                                  QStringLiteral("nastavení"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Otevře ten port, jakmile se okno ukáže, jako „OTEVŘÍT COM“."));
#ifdef Q_OS_WIN
    // No pseudo-terminal for the emulator here: the demo is the virtual module inside the program.
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Otevře virtuální modul uvnitř programu (VIRTUAL:2400,N,8,1) "
                                                 "a ukáže jeho okno s maticí; žádný port ani deska."));
#else
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Spustí emulátor zařízení (led-matrix-emulator) na vlastním pseudoterminálu "
                       "a otevře jeho port; emulátor skončí s programem."));
#endif
    const QCommandLineOption send(QStringLiteral("send"),
                                  QStringLiteral("Pošle soubor obrazce (jak ho píše „Uložit obrazec…“) nebo obrázek, "
                                                 "jako „Odeslat obrazec do displeje“; - čte standardní vstup."),
                                  QStringLiteral("soubor"));
    const QCommandLineOption play(
        QStringLiteral("play"),
        QStringLiteral("Přehraje soubor animace (jak ho píše „Uložit animaci…“) nebo animovaný "
                       "GIF, jako „Přehrát“."),
        QStringLiteral("soubor"));
    const QCommandLineOption text(QStringLiteral("text"),
                                  QStringLiteral("Ukáže běžící text, jak ho dělá „Text…“: zprava doleva, nebo jak říká "
                                                 "--effect."),
                                  QStringLiteral("text"));
    const QCommandLineOption prepare(QStringLiteral("prepare"),
                                     QStringLiteral("Nejdřív pošle, co posílá „Připravit displej“."));
    const QCommandLineOption rounds(QStringLiteral("rounds"),
                                    QStringLiteral("Kolikrát --play nebo --text proběhne (1; 0: dokud se nezastaví)."),
                                    QStringLiteral("n"));
    // The default in the help comes from ScrollOptions itself, the same source that fills the
    // result when the option is missing, so the two cannot drift apart. --hold and --blinks do the
    // same.
    const QCommandLineOption step(
        QStringLiteral("step"),
        QStringLiteral("Jak dlouho stojí každý krok --text (%1 ms).").arg(ScrollOptions{}.stepMs),
        QStringLiteral("ms"));
    const QCommandLineOption effect(
        QStringLiteral("effect"),
        QStringLiteral("Jak se --text pohybuje, jak to nabízí „Text…“: %1 (left).").arg(textEffectNames()),
        QStringLiteral("název"));
    const QCommandLineOption hold(QStringLiteral("hold"),
                                  QStringLiteral("Jak dlouho stojí celý obraz --text: stránka stírání, svit bliknutí, "
                                                 "písmeno, začátek před posuvem (%1 ms).")
                                      .arg(ScrollOptions{}.holdMs),
                                  QStringLiteral("ms"));
    const QCommandLineOption blinks(QStringLiteral("blinks"),
                                    QStringLiteral("Kolikrát --effect blink blikne každou stránkou (%1, nejvýš %2).")
                                        .arg(ScrollOptions{}.blinks)
                                        .arg(maxBlinks),
                                    QStringLiteral("n"));
    const QCommandLineOption font(QStringLiteral("font"),
                                  QStringLiteral("Písmo --text ze souboru, jak ho bere „Písmo“: konzolové písmo (PSF) "
                                                 "nebo bitmapové písmo X11 (PCF, BDF), nejvýš 8 bodů vysoké."),
                                  QStringLiteral("soubor"));
    // The limits shown are the constants that the check of the value uses further down; a change
    // to either constant reaches the help, the check and the refusal together.
    const QCommandLineOption pace(
        QStringLiteral("pace"),
        QStringLiteral("Pauza po každém bajtu, %1 až %2 ms a ne kratší než bajt na lince, jen pro "
                       "tento běh (jinak zapamatované „Tempo odesílání“).")
            .arg(paceMinMs)
            .arg(paceMaxMs),
        QStringLiteral("ms"));
    const QCommandLineOption orientation(QStringLiteral("orientation"),
                                         QStringLiteral("Jak je modul zapojen, jen pro tento běh (jinak zapamatované "
                                                        "„Natočení modulu“): %1.")
                                             .arg(wayNames()),
                                         QStringLiteral("natočení"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Nevypíše průběh ani výsledek; proč něco selhalo, řekne vždy."));
    const QCommandLineOption listPorts(
        QStringLiteral("list-ports"),
        QStringLiteral("Vypíše sériové porty, které by nabídlo pole nastavení, po jednom na "
                       "řádek, s názvem adaptéru."));
    const QCommandLineOption exportCode(
        QStringLiteral("export"),
        QStringLiteral("Vypíše soubor obrazce, animace nebo obrázek (SOUBOR, - pro "
                       "standardní vstup), nebo --text, jako kód pro desku, jak ho dělá "
                       "„Kopírovat jako“; port nepotřebuje. Formát: %1.")
            .arg(codeFormatNames()),
        QStringLiteral("formát"));
    parser.addOptions({port, open, demo, send, play, text, prepare, rounds, step, pace, orientation, quiet, listPorts,
                       exportCode, effect, hold, blinks, font});
    // Qt's own options (-platform offscreen, -style fusion, ...) are left to QApplication;
    // known here, unlisted, so that they are no error and their values no stray arguments.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char *name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry", "qwindowgeometry",
          "title", "qwindowtitle", "icon", "qwindowicon", "style", "stylesheet", "session"}) {
        QCommandLineOption qtOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    // These are plain flags. Declared with a value like the group above, -reverse would swallow
    // the argument that follows it.
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb"}) {
        QCommandLineOption qtOption(QString::fromLatin1(name));
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }

    const QString programName = QCoreApplication::applicationName();
    // The parser names the program by its path, or with no application object yet not at
    // all, knows only "[options]" and says "Options:" in English: the usage lines are ours.
    const auto usage = [&parser, &programName] {
        // At this point forms is still the usage text at the top of the file; the local list of
        // the same name is declared later and hides it from there on. One arg() call fills every
        // %1 in that text.
        return czechHelp(parser, forms.arg(usageName.isEmpty() ? programName : usageName));
    };
    CommandLine result;
    // One line that says what is wrong, and where the rest is, so that it stays in view.
    const auto fail = [&](const QString &why) {
        // Starts from a fresh CommandLine instead of result, so a failure carries none of the
        // options that were already taken over. Callers of the lambda have to return its value;
        // calling it alone stops nothing.
        CommandLine failed;
        failed.action = CommandLine::Action::Fail;
        failed.output = programName + QStringLiteral(": ") + why + u'\n'
                        + helpPointer(usageName.isEmpty() ? programName : usageName) + u'\n';
        return failed;
    };
    // parse() only reports a problem, whereas process() would print its own text and end the
    // program. Because this comes before the help check, an unknown option next to --help is still
    // an error.
    if (!parser.parse(arguments))
        return fail(parseProblem(parser, arguments));
    // Only --export takes a file without an option's name.
    if (!parser.isSet(exportCode) && !parser.positionalArguments().isEmpty()) {
        // Only the first stray argument is named. "COM5:2400,N,8,1", "com5" and "/dev/ttyUSB0" all
        // get the hint about --port; "pattern.txt" matches none of the three tests and gets the
        // plain message.
        const QString stray = parser.positionalArguments().first();
        // Most often a port's settings text typed without its option.
        const bool looksLikeAPort = stray.contains(u':') || stray.startsWith(QLatin1String("/dev/"))
                                    || stray.startsWith(QLatin1String("COM"), Qt::CaseInsensitive);
        return fail(QStringLiteral("nečekaný argument „%1“").arg(stray)
                    + (looksLikeAPort ? QStringLiteral(" (nastavení portu patří za --port)") : QString()));
    }
    // Help wins over --version, and both return before the options are checked against each other,
    // so they are answered even beside a combination that would be refused below.
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::ShowHelp;
        result.output = usage();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::ShowVersion;
        result.output = programName + u' ' + QCoreApplication::applicationVersion() + u'\n';
        return result;
    }
    if (parser.isSet(port)) {
        // The length is measured on the text as typed, spaces included, before any line settings
        // are added to it.
        result.settingsText = parser.value(port);
        if (result.settingsText.size() > settingsBoxLimit)
            return fail(QStringLiteral("text za --port má %1 znaků; pole nastavení jich pojme nejvýš %2")
                            .arg(result.settingsText.size())
                            .arg(settingsBoxLimit));
        // A bare device takes the window's first line settings, and is told so.
        const QString typed = result.settingsText.trimmed();
        // "/dev/ttyUSB0" becomes "/dev/ttyUSB0:" followed by the default line settings. A text
        // with a colon anywhere, such as "COM3:9600,N,8,1", is kept exactly as typed, and so is a
        // blank one, which has no device to complete.
        if (!typed.isEmpty() && !typed.contains(u':')) {
            result.settingsText = typed + u':' + QString::fromUtf16(defaultLineSettings);
            // Both values go into one arg() call, which replaces the markers in a single pass: a
            // percent sign followed by a digit in the typed text is not taken for a marker, as it
            // could be with two chained calls.
            result.notes << QStringLiteral("--port %1 neuvádí nastavení linky: platí %2 (jinak třeba %1:9600,N,8,1)")
                                .arg(typed, QString::fromUtf16(defaultLineSettings));
        }
    }
    result.open = parser.isSet(open);
    result.demo = parser.isSet(demo);
    if (result.demo && parser.isSet(port))
        return fail(QStringLiteral("--demo otevírá port emulátoru; --port k němu nepatří"));

    // Each option the window takes no part in names the forms it belongs to.
    QStringList forms;
    // Collects the forms in this fixed order, not in the order typed, so the refusal further down
    // reads the same for "--text x --send y" and "--send y --text x". The list also tells by its
    // size whether a window is wanted: none means yes.
    for (const QCommandLineOption *form : {&send, &play, &text}) {
        if (parser.isSet(*form))
            forms << QStringLiteral("--%1").arg(form->names().first());
    }
    if (parser.isSet(listPorts)) {
        // Names every other option except help and version, which have returned by now. An option
        // added to the parser has to be added here too, or --list-ports would accept it and
        // silently ignore it.
        for (const QCommandLineOption *other :
             {&port, &open, &demo, &send, &play, &text, &prepare, &rounds, &step, &pace, &orientation, &quiet,
              &exportCode, &effect, &hold, &blinks, &font}) {
            if (parser.isSet(*other))
                return fail(QStringLiteral("--list-ports nebere --%1").arg(other->names().first()));
        }
        result.action = CommandLine::Action::ListPorts;
        return result;
    }
    const bool exporting = parser.isSet(exportCode);
    if (exporting) {
        const auto format = codeFormatNamed(parser.value(exportCode).trimmed());
        if (!format)
            return fail(
                QStringLiteral("--export bere jedno z %1, ne „%2“").arg(codeFormatNames(), parser.value(exportCode)));
        // The options missing from this list are --text with those that shape it, and
        // --orientation. They do have a meaning for an export, and the checks after this block
        // look at their values.
        for (const QCommandLineOption *other : {&port, &open, &demo, &send, &play, &prepare, &rounds, &pace, &quiet}) {
            if (parser.isSet(*other))
                return fail(QStringLiteral("--export port nepotřebuje a nic nepřehrává; --%1 k němu nepatří")
                                .arg(other->names().first()));
        }
        const QStringList files = parser.positionalArguments();
        // The equality is true when --text and a file are both given and also when neither is.
        // With --text alone it compares true with false and passes, as does one file alone; two
        // files without --text pass the first test and are caught by the second.
        if (parser.isSet(text) == !files.isEmpty() || files.size() > 1)
            return fail(QStringLiteral("--export potřebuje jeden soubor, nebo --text"));
        result.action = CommandLine::Action::Export;
        result.exportFormat = *format;
        // A file counts as Pattern here whatever it holds. That is what makes the later checks
        // refuse --step, --effect, --hold, --blinks and --font beside a file.
        result.showing = parser.isSet(text) ? Showing::Text : Showing::Pattern;
        result.input = parser.isSet(text) ? parser.value(text) : files.first();
        // An option can be set and still have an empty value, as with --text "", so being set is
        // not enough.
        if (result.input.isEmpty())
            return fail(parser.isSet(text) ? QStringLiteral("--text potřebuje neprázdný text")
                                           : QStringLiteral("--export potřebuje název souboru"));
    } else {
        if (forms.size() > 1)
            return fail(QStringLiteral("%1 nejdou spolu; jen jedno z nich").arg(forms.join(QStringLiteral(" a "))));
        // With no form the window opens, and the result goes back with the action CommandLine
        // starts with. Options that only shape sending are refused rather than ignored, so a
        // forgotten --send does not go unnoticed.
        if (forms.isEmpty()) {
            for (const QCommandLineOption *option :
                 {&prepare, &rounds, &step, &pace, &orientation, &quiet, &effect, &hold, &blinks, &font}) {
                if (parser.isSet(*option))
                    return fail(QStringLiteral("--%1 patří k --send, --play nebo --text").arg(option->names().first()));
            }
            return result;
        }

        // Without a window.
        const QString form = forms.first();
        for (const QCommandLineOption *windowOnly : {&open, &demo}) {
            if (parser.isSet(*windowOnly))
                return fail(
                    QStringLiteral("%1 běží bez okna; --%2 k němu nepatří").arg(form, windowOnly->names().first()));
        }
        if (!parser.isSet(port))
            return fail(QStringLiteral("%1 potřebuje --port, port, kam posílat (třeba --port /dev/ttyUSB0:2400,N,8,1)")
                            .arg(form));
        result.action = CommandLine::Action::Headless;
        // Exactly one of the three forms is set by now, so what is neither --send nor --play must
        // be --text. The input below is chosen by the same reasoning.
        result.showing = parser.isSet(send)   ? Showing::Pattern
                         : parser.isSet(play) ? Showing::Animation
                                              : Showing::Text;
        result.input = parser.value(parser.isSet(send) ? send : parser.isSet(play) ? play : text);
        if (result.input.isEmpty())
            return fail(result.showing == Showing::Text ? QStringLiteral("--text potřebuje neprázdný text")
                                                        : QStringLiteral("%1 potřebuje název souboru").arg(form));
        result.prepare = parser.isSet(prepare);
        result.quiet = parser.isSet(quiet);
        if (parser.isSet(rounds)) {
            if (result.showing == Showing::Pattern)
                return fail(QStringLiteral("--rounds patří k --play nebo --text"));
            // Zero is a valid value and means no end, so a reader of rounds must not take it for
            // "not given". Without the option, rounds keeps the value CommandLine starts with.
            const auto n = wholeNumber(parser.value(rounds), 0, roundsMax);
            if (!n)
                return fail(QStringLiteral("--rounds bere celé číslo od 0 (bez konce) do %1, ne „%2“")
                                .arg(roundsMax)
                                .arg(parser.value(rounds)));
            result.rounds = *n;
        }
    }
    // Only a headless run or an export gets this far, since the window and the port list have
    // returned. The default is set first and replaced only by a valid --step.
    result.stepMs = ScrollOptions{}.stepMs;
    if (parser.isSet(step)) {
        if (result.showing != Showing::Text)
            return fail(QStringLiteral("--step patří k --text"));
        const auto ms = wholeNumber(parser.value(step), frameMinMs, frameMaxMs);
        if (!ms)
            return fail(QStringLiteral("--step bere celé milisekundy od %1 do %2, ne „%3“")
                            .arg(frameMinMs)
                            .arg(frameMaxMs)
                            .arg(parser.value(step)));
        result.stepMs = *ms;
    }
    // The step is kept in two places, and this copy has to follow the reading of --step, or the
    // scrolling options would hold the default while stepMs held the typed value.
    result.scroll.stepMs = result.stepMs;
    for (const QCommandLineOption *textOnly : {&effect, &hold, &blinks, &font}) {
        if (parser.isSet(*textOnly) && result.showing != Showing::Text)
            return fail(QStringLiteral("--%1 patří k --text").arg(textOnly->names().first()));
    }
    // One name stands for a movement and its direction, so both fields are set together. Without
    // the option both keep what ScrollOptions starts with.
    if (parser.isSet(effect)) {
        const auto named = textEffectNamed(parser.value(effect).trimmed());
        if (!named)
            return fail(
                QStringLiteral("--effect bere jedno z %1, ne „%2“").arg(textEffectNames(), parser.value(effect)));
        result.scroll.effect = named->effect;
        result.scroll.direction = named->direction;
    }
    if (parser.isSet(hold)) {
        // A hold has the same limits as a step, as both are the time one picture stands.
        const auto ms = wholeNumber(parser.value(hold), frameMinMs, frameMaxMs);
        if (!ms)
            return fail(QStringLiteral("--hold bere celé milisekundy od %1 do %2, ne „%3“")
                            .arg(frameMinMs)
                            .arg(frameMaxMs)
                            .arg(parser.value(hold)));
        result.scroll.holdMs = *ms;
    }
    if (parser.isSet(font)) {
        result.fontFile = parser.value(font);
        if (result.fontFile.isEmpty())
            return fail(QStringLiteral("--font potřebuje název souboru"));
    }
    if (parser.isSet(blinks)) {
        // Starts at 1, unlike --rounds, so 0 is refused here. The number is accepted with
        // whichever effect was chosen.
        const auto n = wholeNumber(parser.value(blinks), 1, maxBlinks);
        if (!n)
            return fail(QStringLiteral("--blinks bere celé číslo od 1 do %1, ne „%2“")
                            .arg(maxBlinks)
                            .arg(parser.value(blinks)));
        result.scroll.blinks = *n;
    }
    if (parser.isSet(pace)) {
        // The test for a missing number comes first, because *ms may be read only when there is
        // one. Both limits are allowed values.
        const auto ms = decimalNumber(parser.value(pace));
        if (!ms || *ms < paceMinMs || *ms > paceMaxMs)
            return fail(QStringLiteral("--pace bere milisekundy od %1 do %2, ne „%3“")
                            .arg(paceMinMs)
                            .arg(paceMaxMs)
                            .arg(parser.value(pace)));
        result.paceMs = *ms;
        // The line's rate is known from the settings text already; a text that names no
        // line fails later, as the port's fault.
        const ParsedSettings line = parseSettings(result.settingsText.toStdString());
        // The second test depends on the line, not only on fixed limits. At 2400,N,8,1 a byte
        // takes 10 bits with its start and stop bit, so 10 / 2400 s, about 4.17 ms, and the help
        // rules out a pace shorter than that. The settings text is sure to come from --port, as an
        // export and a window run refuse --pace.
        if (const auto *settings = std::get_if<SerialSettings>(&line)) {
            if (const auto problem = paceProblem(*ms, *settings))
                return fail(QStringLiteral("Tempo odesílání: ") + *problem);
        }
    }
    if (parser.isSet(orientation)) {
        // Stays empty when the option is missing, which lets the caller tell "not given" from a
        // way that was chosen. It serves a headless run and an export alike.
        result.orientation = moduleWayFromName(parser.value(orientation).trimmed());
        if (!result.orientation)
            return fail(
                QStringLiteral("--orientation bere jedno z %1, ne „%2“").arg(wayNames(), parser.value(orientation)));
    }
    return result;
}

// Collects the arguments without needing an application object, so it can run before one is
// created. The program's name stays in as the first item, as the other overload expects.
CommandLine parseCommandLine(int argc, char *argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    // The system's encoding there is the ANSI code page, which loses letters it lacks
    // wherever the manifest's UTF-8 is not honoured: the wide command line keeps them all.
    int count = 0;
    // When this succeeds, argc and argv are not looked at. When it returns null, the code falls
    // through to them, at the price of the narrower encoding.
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments << QString::fromWCharArray(wide[i]);
        // The call above returns the array and its strings as one block that the caller has to
        // free with LocalFree(). The strings were copied into QStrings first, so nothing points
        // into the block any more.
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
    // Both setters are static and work before an application object exists, so the names can be in
    // place for the messages of the parsing.
    QCoreApplication::setApplicationName(QString::fromUtf16(appName));
    QCoreApplication::setApplicationVersion(QStringLiteral(LEDTERM_VERSION));
}

// Writes one line per port, for example "/dev/ttyUSB0:2400,N,8,1", then a tab and the description
// if there is one. The part before the tab has the form that --port takes, and a script can cut
// the line at the tab. No ports give an empty text.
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

// A returned number is the exit code the program should end with; nothing means that there is
// still a window, a sending or an export to run.
std::optional<int> answerWithoutRunning(const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
    // Text that was asked for goes to standard output and a failure to standard error, so a
    // redirected or piped output does not receive error messages. The codes 0 and 2 are the ones
    // the help text promises.
    case CommandLine::Action::ShowVersion: std::fputs(commandLine.output.toLocal8Bit().constData(), stdout); return 0;
    case CommandLine::Action::Fail: std::fputs(commandLine.output.toLocal8Bit().constData(), stderr); return 2;
    case CommandLine::Action::ListPorts:
        // Without a window: reads the remembered text and writes nothing.
        readSettingsOnly();
        // With the line settings of the text that last opened a port, as the box offers them.
        std::fputs(portListing(systemPorts(), lineSettingsOf(rememberedSettings())).toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Run:
        // A run without a window says its notes itself, in the process that runs it.
        for (const QString &note : commandLine.notes)
            std::fputs(qPrintable(QCoreApplication::applicationName() + QStringLiteral(": ") + note + u'\n'), stderr);
        break;
    case CommandLine::Action::Headless:
    case CommandLine::Action::Export: break;
    }
    return std::nullopt;
}

} // namespace ledterm
