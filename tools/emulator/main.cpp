// led-matrix-emulator: a virtual PICAXE + MAX7219 + 8x8 matrix at the far end of a
// pseudo-terminal (or of a real serial port), for work without the board.
#include "busygate.h"
#include "ledview.h"
#include "module/linepacer.h"
#include "module/picaxeside.h"
#include "module/replyqueue.h"
#include "sendtext.h"
#include "serialend.h"
#include "stablelink.h"
#include "textface.h"

#include "words/commandlinewords.h"
#include "words/czechcount.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <unistd.h>

using namespace ledemu;

namespace {

// Carries a signal into the event loop: the handler writes to [1] and a socket notifier watches
// [0]. Both are global because a signal handler gets no argument of ours.
int signalPipe[2] = {-1, -1};

// Runs at any point of the program, so it does nothing but write(), which is async-signal-safe;
// calling Qt or allocating here could deadlock.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}

// The faces are chosen before the application object exists, since only the window
// needs a QApplication, and a QApplication needs a display.
bool hasFlag(int argc, char **argv, const char *flag)
{
    for (int i = 1; i < argc; ++i) {
        // The whole argument must match, and this runs before the parser exists, so the spelling
        // here has to stay the same as that of the options declared in main.
        if (qstrcmp(argv[i], flag) == 0)
            return true;
    }
    return false;
}

// A platform named outright (offscreen, vnc, ...) counts as a display.
bool displayThere()
{
    // A variable that is set but empty counts as not set.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char *argv[])
{
    const bool text = hasFlag(argc, argv, "--text");
    // Without --text a display is enough to get the window; --window asks for it even where there
    // is none. Both being true later on therefore means that both options were given.
    const bool window = hasFlag(argc, argv, "--window") || (!text && displayThere());
    // QApplication ends the process itself when it finds no display, so --window without one gets
    // the plain application object and lives on to print its own message below.
    std::unique_ptr<QCoreApplication> app(window && displayThere() ? new QApplication(argc, argv)
                                                                   : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("led-matrix-emulator"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LEDTERM_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Virtuální PICAXE + MAX7219 + matice LED 8×8 na druhém konci pseudoterminálu, "
                       "pro led-matrix-terminal bez desky."));
    // Our own help and version options: Qt's describe themselves in English, and its help
    // adds Qt's options.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Vypíše tuto nápovědu."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Vypíše verzi."));
    parser.addOptions({helpOption, versionOption});
    const QCommandLineOption textOption(QStringLiteral("text"),
                                        QStringLiteral("Kreslí v tomto terminálu místo okna (výchozí bez displeje)."));
    const QCommandLineOption windowOption(QStringLiteral("window"),
                                          QStringLiteral("Kreslí v okně (výchozí, když je displej)."));
    const QCommandLineOption stateOption(
        QStringLiteral("state"),
        QStringLiteral("Vypisuje na standardní výstup řádek JSON za každý zápis do registru, ztracený bajt a "
                       "dávku zahozených odpovědí (textový pohled pak mlčí)."));
    const QCommandLineOption echoOption(QStringLiteral("echo"),
                                        QStringLiteral("Co jde zpět: lines (\"D1=24\" za každý zápis, výchozí), none "
                                                       "(nic) nebo raw (každý přijatý bajt, jak přišel)."),
                                        QStringLiteral("režim"), QStringLiteral("lines"));
    const QCommandLineOption sendOption(
        QStringLiteral("send"),
        QStringLiteral(
            "Text, který odejde po příchodu prvního bajtu, v kódové stránce 1250; platí \\r, \\n, \\t, \\\\ a \\xHH."),
        QStringLiteral("text"));
    const QCommandLineOption deviceOption(
        QStringLiteral("device"), QStringLiteral("Sedí na tomto skutečném sériovém portu místo pseudoterminálu."),
        QStringLiteral("cesta"));
    const QCommandLineOption baudOption(QStringLiteral("baud"), QStringLiteral("Rychlost linky (2400)."),
                                        QStringLiteral("rychlost"), QStringLiteral("2400"));
    const QCommandLineOption linkOption(
        QStringLiteral("link"),
        QStringLiteral("Pojmenuje pseudoterminál také tímto symbolickým odkazem, při skončení odstraněným. "
                       "Cesty, která existuje, se nedotkne, leda by to byl odkaz vedoucí nikam."),
        QStringLiteral("cesta"));
    const QCommandLineOption orientationOption(
        QStringLiteral("orientation"),
        QStringLiteral("Jak je modul zapojen: normal, cw90, cw180, cw270, mirror, mirror-cw90, mirror-cw180 "
                       "nebo mirror-cw270 (zrcadleno zleva doprava, pak otočeno po směru hodin). Registry zůstanou, "
                       "jak byly zapsány; LED svítí, jak by je rozsvítil takový modul."),
        QStringLiteral("zapojení"), QStringLiteral("normal"));
    const QCommandLineOption minGapOption(
        QStringLiteral("min-gap"),
        QStringLiteral("Bajt, který přijde dřív než za tolik ms po posledním přijatém, se ztratí, jako ho ztratí "
                       "mikrokontrolér ještě zaměstnaný tím předchozím (0, výchozí: neztratí se žádný)."),
        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption powerUpOption(
        QStringLiteral("power-up"),
        QStringLiteral("Co drží registry číslic po zapnutí: clean (nuly, výchozí) nebo random (náhodné bajty)."),
        QStringLiteral("stav"), QStringLiteral("clean"));
    parser.addOptions({textOption, windowOption, stateOption, echoOption, sendOption, deviceOption, baudOption,
                       linkOption, orientationOption, minGapOption, powerUpOption});
    // A mistake on the command line is one line and where help is, as led-matrix-terminal
    // says it; what the emulator cannot do once the line is right ends the same way.
    const QString name = QCoreApplication::applicationName();
    // Returns the exit status, so that a caller can report and leave main in one statement. Status
    // 2 is for a start that failed; a line lost while running ends with 1.
    const auto fail = [&name](const QString &message) {
        std::fputs(qPrintable(name + QStringLiteral(": ") + message + u'\n'), stderr);
        return 2;
    };
    const auto mistake = [&](const QString &message) {
        fail(message);
        std::fputs(qPrintable(ledterm::helpPointer(name) + u'\n'), stderr);
        return 2;
    };
    const QStringList arguments = QCoreApplication::arguments();
    // parse() only reports failure, while process() would print Qt's own message and exit, which
    // would bypass mistake().
    if (!parser.parse(arguments))
        return mistake(ledterm::parseProblem(parser, arguments));
    if (!parser.positionalArguments().isEmpty())
        return mistake(QStringLiteral("nečekaný argument „%1“").arg(parser.positionalArguments().first()));
    // Asked only after the line has parsed, so an unknown option beside --help is still reported
    // as a mistake. Help and version go to stdout with status 0.
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(ledterm::czechHelp(parser, QStringLiteral("Použití: %1 [volby]").arg(name))), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::fputs(qPrintable(name + u' ' + QCoreApplication::applicationVersion() + u'\n'), stdout);
        return 0;
    }
    if (text && window)
        return mistake(QStringLiteral("--text a --window nejdou spolu; jen jedno z nich"));
    // Only an explicit --window gets here, since the window is otherwise chosen just when a
    // display is there.
    if (window && !displayThere())
        return fail(QStringLiteral("pro okno není displej (DISPLAY není nastaveno); --text kreslí v tomto terminálu"));
    bool baudOk = false;
    const int baud = parser.value(baudOption).toInt(&baudOk);
    // speedOf() giving 0 stands for a rate that is refused. This check must stay ahead of the byte
    // time below, which divides by baud.
    if (!baudOk || speedOf(baud) == 0)
        return mistake(QStringLiteral("--baud: taková rychlost linky není, ne „%1“").arg(parser.value(baudOption)));
    const QString echoMode = parser.value(echoOption);
    if (echoMode != u"lines" && echoMode != u"none" && echoMode != u"raw")
        return mistake(QStringLiteral("--echo bere lines, none nebo raw, ne „%1“").arg(echoMode));
    // The three names were checked just above, so what is left over here is lines.
    const Echo echo = echoMode == u"none" ? Echo::None : echoMode == u"raw" ? Echo::Raw : Echo::Lines;
    const std::optional<ledterm::ModuleWay> way = ledterm::moduleWayFromName(parser.value(orientationOption));
    if (!way)
        return mistake(QStringLiteral("--orientation bere normal, cw90, cw180, cw270, mirror, mirror-cw90, "
                                      "mirror-cw180 nebo mirror-cw270, ne „%1“")
                           .arg(parser.value(orientationOption)));
    bool minGapOk = false;
    const double minGapMs = parser.value(minGapOption).toDouble(&minGapOk);
    if (!minGapOk || !(minGapMs >= 0) || minGapMs > 1e7)
        return mistake(
            QStringLiteral("--min-gap bere počet milisekund, 0 nebo víc, ne „%1“").arg(parser.value(minGapOption)));
    const QString powerUp = parser.value(powerUpOption);
    if (powerUp != u"clean" && powerUp != u"random")
        return mistake(QStringLiteral("--power-up bere clean nebo random, ne „%1“").arg(powerUp));
    QByteArray pendingSend;
    if (parser.isSet(sendOption)) {
        QString error;
        // Converted before any port is opened, so a bad escape ends the program with nothing to
        // undo.
        pendingSend = sendBytes(parser.value(sendOption), &error);
        if (!error.isEmpty())
            return mistake(error);
    }

    // Ctrl+C, a kill or a closed terminal end the event loop, so the link is removed.
    // Caught before the link is made: a kill just after it would leave it behind.
    if (::pipe(signalPipe) == 0) {
        struct sigaction action { };
        // The rest of the struct is zero, so SA_RESTART is not set and a system call may come back
        // with EINTR; the read below allows for that.
        action.sa_handler = onSignal;
        for (int s : {SIGINT, SIGTERM, SIGHUP})
            ::sigaction(s, &action, nullptr);
    }
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    // A signal that comes before exec() leaves its byte in the pipe, so the loop quits as soon as
    // it starts. The byte is never read, as one is enough to end the program.
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, app.get(), &QCoreApplication::quit);

    std::string error;
    std::unique_ptr<SerialEnd> end = parser.isSet(deviceOption)
                                         ? SerialEnd::openDevice(parser.value(deviceOption).toStdString(), baud, error)
                                         : SerialEnd::makePseudoTerminal(baud, error);
    if (!end)
        return fail(QString::fromStdString(error));

    // Declared after end and so destroyed before it: the link is gone before the terminal it
    // names.
    std::unique_ptr<StableLink> stable; // removed again however the emulator ends
    // With --device the terminal sits on the other end of a real cable, and the name of its port
    // cannot be known here, so the line holds words for the user to replace.
    QString portName = parser.isSet(deviceOption) ? QStringLiteral("<vlastní port terminálu>")
                                                  : QString::fromStdString(end->peerName());
    // With --device no link is made, as there is no pseudo-terminal to name.
    if (parser.isSet(linkOption) && !parser.isSet(deviceOption)) {
        const QString link = parser.value(linkOption);
        stable = StableLink::make(QFile::encodeName(link).toStdString(), end->peerName(), error);
        if (!stable)
            return fail(QString::fromLocal8Bit(error));
        portName = link;
    }
    // A link /tmp/board at 2400 gives /tmp/board:2400,N,8,1, the same text in the window, on
    // stderr and in the ready line.
    const QString settingsLine = portName + QStringLiteral(":%1,N,8,1").arg(baud);
    const bool state = parser.isSet(stateOption);
    // Goes to stderr, which leaves stdout to the text face or the JSON lines.
    std::fprintf(stderr, "Do pole nastavení napište: %s\n", qPrintable(settingsLine));
    if (state) {
        std::printf("{\"ready\":\"%s\"}\n", qPrintable(settingsLine));
        // stdout into a pipe is buffered in blocks; without the flush a program waiting for the
        // ready line would not see it. The other writes to stdout while running flush for the same
        // reason.
        std::fflush(stdout);
    }

    // Many real modules light random dots at power-on, until each column is written.
    std::array<uint8_t, 8> digitsAtPowerOn{};
    if (powerUp == u"random") {
        // bounded(256) gives 0 to 255, so any byte can come up.
        for (uint8_t &digit : digitsAtPowerOn)
            digit = uint8_t(QRandomGenerator::global()->bounded(256));
    }
    PicaxeSide side{Max7219(digitsAtPowerOn)};
    // A byte is 10 bits on the wire, so it takes 10 * 1000 / baud ms: about 1.04 at 9600.
    BusyGate gate(minGapMs, 10000.0 / baud);
    // The view refers to side and gate, so it is declared after them and destroyed first.
    std::unique_ptr<LedView> view;
    if (window) {
        view = std::make_unique<LedView>(side, gate, *way, settingsLine);
        view->show();
    }
    // Exactly one output follows a change: the window if there is one, else the text face, and
    // neither when --state has stdout to itself. update() only schedules a repaint, so calls in
    // quick succession merge into one.
    const auto redraw = [&] {
        if (view)
            view->update();
        else if (!state) {
            const std::string face = textFace(side, settingsLine.toStdString(), *way, gate);
            std::fwrite(face.data(), 1, face.size(), stdout);
            std::fflush(stdout);
        }
    };
    redraw();

    QElapsedTimer clock;
    clock.start();
    // Milliseconds with their fraction since the start, on a clock that does not jump. The gate,
    // the pairing and the pacing of replies share it, so their times can be compared.
    const auto nowMs = [&clock] { return double(clock.nsecsElapsed()) / 1e6; };

    const auto printState = [&](const std::string &line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };

    // Bytes back to the terminal leave no faster than the line carries them. Nobody may
    // read them (the terminal has the port closed), so only the newest 64 KiB are kept.
    ReplyQueue outgoing(1 << 16);
    const char *replyUnit = echo == Echo::Raw ? "runs" : "lines";
    // A flood drops a reply at nearly every write: said once for all that went in a while.
    QTimer dropReport;
    dropReport.setSingleShot(true);
    dropReport.setInterval(250);
    // Also called once after the event loop ends, when there may be nothing new to tell; hence the
    // early return.
    const auto reportDropped = [&] {
        const ReplyQueue::Dropped dropped = outgoing.takeDropped();
        if (dropped.replies == 0)
            return;
        std::fprintf(
            stderr, "led-matrix-emulator: odpovědi chodí rychleji, než je kdo čte: zahozeno %s (%s), celkem %ld\n",
            qPrintable(ledterm::czechCount(dropped.replies,
                                           echo == Echo::Raw ? ledterm::CzechNoun::Run : ledterm::CzechNoun::Line)),
            qPrintable(ledterm::czechCount(qint64(dropped.bytes), ledterm::CzechNoun::Byte)), outgoing.droppedInAll());
        if (state) {
            printState("{\"dropped\":" + std::to_string(dropped.replies) + ",\"unit\":\"" + replyUnit
                       + "\",\"droppedBytes\":" + std::to_string(dropped.bytes)
                       + ",\"droppedInAll\":" + std::to_string(outgoing.droppedInAll()) + "}");
        }
    };
    QObject::connect(&dropReport, &QTimer::timeout, reportDropped);
    LinePacer line(baud);
    QTimer pacer;
    pacer.setTimerType(Qt::PreciseTimer);
    pacer.setInterval(2);
    // Runs every 2 ms while replies wait. At 2400 baud a byte takes 4.17 ms, so many ticks find
    // nothing due and send nothing.
    const auto pump = [&] {
        const double now = nowMs();
        const std::string_view waiting = outgoing.waiting();
        const std::size_t n = line.due(now, waiting.size());
        if (n > 0) {
            const ssize_t written = ::write(end->fd(), waiting.data(), n);
            // write() may take fewer bytes than offered, or none when the far end's buffer is
            // full. Only what it took leaves the queue and counts against the line; the rest waits
            // for a later tick.
            if (written > 0) {
                outgoing.sent(std::size_t(written));
                line.sent(std::size_t(written), now);
            }
        }
        if (outgoing.empty())
            pacer.stop();
    };
    QObject::connect(&pacer, &QTimer::timeout, pump);
    long droppedBefore = 0;
    // Queues bytes and never waits for the line. A push that makes the running total of drops grow
    // has cost a reply, and that starts the report.
    const auto send = [&](const QByteArray &bytes) {
        if (bytes.isEmpty())
            return;
        outgoing.push(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        // A timer already running is left alone: restarting it at each drop would put the report
        // off for as long as a flood lasts.
        if (outgoing.droppedInAll() > droppedBefore && !dropReport.isActive())
            dropReport.start();
        droppedBefore = outgoing.droppedInAll();
        // An idle line is told the present time before pacing resumes, and pump() runs at once
        // instead of waiting for the first tick. A running pacer picks the new bytes up by itself.
        if (!pacer.isActive()) {
            line.wake(nowMs());
            pacer.start();
            pump();
        }
    };

    QSocketNotifier readable(end->fd(), QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, [&] {
        // The notifier fires again while bytes remain, so more than 4096 waiting are read in
        // several rounds, each with its own time.
        char buffer[4096];
        const ssize_t n = ::read(end->fd(), buffer, sizeof buffer);
        // Nothing to read after all, or a signal cut in; the next activation tries again.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // 0 is the end of the stream and any other error means the line cannot be used. exit()
        // only asks the loop to stop, so the return is needed to keep n from going on as a length.
        if (n <= 0) {
            std::fprintf(stderr, "led-matrix-emulator: linka zmizela\n");
            QCoreApplication::exit(1);
            return;
        }
        const double at = nowMs();
        // Sent ahead of the loop, so it precedes any echo of the same read, and cleared so that it
        // goes once. It goes even if the gate then loses the byte that set it off.
        if (!pendingSend.isEmpty()) {
            send(pendingSend);
            pendingSend.clear();
        }
        QByteArray taken; // the raw echo: a lost byte never reached the program that echoes
        for (ssize_t i = 0; i < n; ++i) {
            const auto byte = uint8_t(buffer[i]);
            // A value here means the byte is lost; an empty result means it is taken.
            if (const std::optional<double> gap = gate.admit(at)) {
                if (state) {
                    char lostLine[160];
                    std::snprintf(lostLine, sizeof lostLine,
                                  "{\"lost\":%d,\"gapMs\":%.3f,\"atMs\":%.3f,\"lostInAll\":%ld}", byte, *gap, at,
                                  gate.lost());
                    printState(lostLine);
                }
                // The lost byte skips the pairing: if 1 is taken and the 24 after it is lost,
                // address 1 stays held and the next byte taken becomes its data.
                continue;
            }
            taken += char(byte);
            // Only a byte that completes a pair gives a write: 1 gives nothing, then 24 gives
            // D1=24, with one echo and one state line.
            if (const auto write = side.receive(byte, at)) {
                if (echo == Echo::Lines)
                    send(QByteArray::fromStdString(echoLine(*write)));
                if (state)
                    printState(stateLine(*write, side.driver(), *way));
            }
        }
        // The bytes taken from one read go back as a single run; if all were lost the run is empty
        // and send() ignores it.
        if (echo == Echo::Raw)
            send(taken);
        // Once per read and not per byte, and also when nothing was written, since the held
        // address and the count of lost bytes are shown too.
        redraw();
    });

    // 0 after a signal or a closed window, 1 when the line is gone.
    const int status = QCoreApplication::exec();
    reportDropped(); // what went since the last report, however the emulator ends
    return status;
}
