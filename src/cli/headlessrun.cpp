#include "cli/headlessrun.h"

#include "cli/endingsignals.h"
#include "cli/erroroutput.h"
#include "cli/progressline.h"
#include "cli/showinput.h"
#include "cli/stretchsummary.h"
#include "device/linepace.h"
#include "files/settingsstore.h"
#include "gate/pause.h"
#include "module/virtualcomlink.h"
#include "pattern/frametiming.h"
#include "words/portstatus.h"
#include "serial/systemcomlink.h"
#include "show/devicesession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <variant>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace ledterm {
namespace {

QString programName()
{
    return QCoreApplication::applicationName();
}

// The program's name, then the line.
QByteArray programLine(const QString &line)
{
    return (programName() + QStringLiteral(": ") + line + u'\n').toUtf8();
}

// How long the run's last line may wait for a reader that is behind: a stuck one must not
// keep the program from ending.
constexpr std::chrono::milliseconds lastLineWait{1000};

// The register writes each frame of a round sends when only changed columns go: before
// is what the device showed when the round began (nothing known after an open).
std::vector<FrameLoad> roundLoads(const Frames &frames, const OrientationSetting &orientation,
                                  std::optional<Pattern> before)
{
    std::vector<FrameLoad> loads;
    for (const Frame &frame : frames) {
        const Pattern sent = orientation.toSend(frame.columns);
        int pairs = 0;
        for (size_t c = 0; c < sent.size(); ++c)
            pairs += !before || (*before)[c] != sent[c];
        loads.push_back({frame.ms, pairs});
        before = sent;
    }
    return loads;
}

QString signalName(int signo)
{
    switch (signo) {
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGTERM: return QStringLiteral("SIGTERM");
#ifdef SIGHUP
    case SIGHUP: return QStringLiteral("SIGHUP");
#endif
    }
    return QString::number(signo);
}

// One run over the window's sending stack: the port opened at start, the preparation and
// the pattern through the write queue, frames through the player, and the end (all sent, a
// signal, a lost port) once the write under way is through.
class HeadlessRun : public QObject {
public:
    HeadlessRun(const CommandLine &commandLine, Frames frames, ErrorOutput &out)
        : m_commandLine(commandLine)
        , m_frames(std::move(frames))
        , m_out(out)
        , m_driver(m_serial, Remember::No)
        , m_progress(out, !commandLine.quiet, out.isTerminal())
    {
        m_progressState.rounds = commandLine.rounds;
        // No window here to keep the wire waiting: the run's one thread sends at the times
        // itself, without a second thread's wake-ups.
        m_driver.link().writer().setOwnThread(false);
        connect(&m_driver.link(), &PacedLink::byteSent, this, [this] {
            if (m_bytes++ == 0)
                m_clock.start();
        });
        // Each lane counts its own writes: the tools' for the preparation and the pattern,
        // the player's for the round under way.
        connect(&m_driver, &DeviceSession::laneProgress, this, [this](Lane lane) {
            if (lane != Lane::Tools)
                return;
            m_progressState.writes = m_driver.tools().sentWrites();
            m_progressState.totalWrites = m_driver.tools().totalWrites();
            showProgress();
        });
        // Nobody reads the device's answers; they must not pile up in the port's buffer.
        connect(&m_serial, &ComLink::bytesWaiting, this, [this] {
            char sink[4096];
            while (m_serial.readAvailable(sink, sizeof sink) == qsizetype(sizeof sink)) { }
        });
        connect(&m_driver.port(), &PortState::ended, this, [this](PortEnd reason) {
            if (reason == PortEnd::Lost) {
                m_lost = true;
                stopAndEnd(1);
            }
        });
        connect(&m_signals, &EndingSignals::received, this, [this](int signo) {
            if (m_signal) {
                // Asked again: the pair on the wire gets its data, the pause after it is
                // not waited out.
                endAfterThePair();
                return;
            }
            m_signal = signo;
            stopAndEnd(128 + signo);
        });
        connect(&m_driver, &DeviceSession::laneFinished, this, [this](Lane lane, bool stopped) {
            if (stopped)
                return;
            if (lane == Lane::Player)
                end(0);
            else if (lane == Lane::Tools && m_progressState.preparing)
                show();
            else if (lane == Lane::Tools)
                end(0);
        });
        AnimationPlayer &player = m_driver.player();
        connect(&player, &AnimationPlayer::roundProgress, this, [this](qsizetype writes, qsizetype total) {
            m_progressState.writes = writes;
            m_progressState.totalWrites = total;
            showProgress();
        });
        connect(&player, &AnimationPlayer::frameStarted, this, [this](int index) {
            if (index == 0 && m_framesStarted > 0)
                ++m_progressState.round;
            ++m_framesStarted;
            m_progressState.frame = index + 1;
            showProgress();
        });
    }

    // What can fail before a byte goes, then the port; false when nothing was sent.
    bool start()
    {
        // For this run only: the driver remembers nothing.
        if (m_commandLine.paceMs)
            m_driver.pace().setMs(*m_commandLine.paceMs);
        if (m_commandLine.orientation)
            m_driver.orientation().setWay(*m_commandLine.orientation);
        const QString &text = m_commandLine.settingsText;
        const ParsedSettings line = parseSettings(text.toStdString());
        if (const auto *settings = std::get_if<SerialSettings>(&line)) {
            if (const auto problem = paceProblem(m_driver.pace().ms(), *settings)) {
                say(QStringLiteral("Tempo odesílání: %1 (jiné dá --pace)").arg(*problem));
                return false;
            }
            m_lineByteMs = lineByteMs(*settings);
        }
        // The module lives in the window's program, where its matrix can be seen; here the
        // name would reach the system as a serial port that does not exist.
        if (namesVirtualModule(text.toLatin1())) {
            say(QStringLiteral("%1 : NELZE OTEVŘÍT (virtuální modul je jen v okně programu: "
                               "led-matrix-terminal --port %2:2400,N,8,1 --open)")
                    .arg(text, QLatin1String(virtualModulePort)));
            return false;
        }
        const OpenOutcome outcome = m_driver.port().open(text);
        if (!outcome.ok()) {
            say(statusText(text, openVerdict(outcome)));
            return false;
        }
        if (m_commandLine.prepare) {
            m_progressState.preparing = true;
            if (!send(DeviceSession::prepareDisplayCommand()))
                stopAndEnd(1);
        } else {
            show();
        }
        return true;
    }

private:
    // After the preparation, or at once: what the run is for.
    void show()
    {
        m_progressState.preparing = false;
        if (m_commandLine.showing == Showing::Pattern) {
            if (!send(m_driver.patternCommand(m_frames.front().columns)))
                stopAndEnd(1);
            return;
        }
        m_progressState.frames = int(m_frames.size());
        tellTheStretch();
        m_driver.play(m_frames, m_commandLine.rounds);
    }

    // Its writes announced before they are queued: the first byte may go at once.
    bool send(const Command &command)
    {
        m_progressState.writes = 0;
        m_progressState.totalWrites = qsizetype(command.writes.size());
        showProgress();
        return m_driver.send(command);
    }

    // Once, on a terminal, before the play: how many frames outlast their time and what
    // would keep it, in place of a line per frame. A log gets only the result line.
    void tellTheStretch()
    {
        if (m_commandLine.quiet || !m_out.isTerminal())
            return;
        const OrientationSetting &way = m_driver.orientation();
        std::vector<FrameLoad> loads = roundLoads(m_frames, way, std::nullopt);
        // A later round's first frame starts from the last, which may change more or less.
        if (m_commandLine.rounds != 1 && m_frames.size() > 1) {
            const std::vector<FrameLoad> later = roundLoads(m_frames, way, way.toSend(m_frames.back().columns));
            loads.front().pairs = std::max(loads.front().pairs, later.front().pairs);
        }
        // A step is every frame's time only in a plain scroll; other effects hold some frames.
        const bool steps = m_commandLine.showing == Showing::Text && m_commandLine.scroll.effect == TextEffect::Scroll;
        if (const auto summary = stretchSummary(loads, m_driver.pace().ms(), m_lineByteMs, steps))
            note(*summary);
    }

    void showProgress() { m_progress.update(progressText(m_progressState)); }

    void say(const QString &line) { m_out.write(programLine(line)); }

    void note(const QString &text)
    {
        if (m_commandLine.quiet)
            return;
        m_progress.breakLine();
        say(text);
    }

    // The write under way completes, nothing after it; the port then closes.
    void stopAndEnd(int status)
    {
        if (m_ending)
            return;
        m_driver.stop(Lane::Tools);
        m_driver.stop(Lane::Player);
        end(status);
    }

    void end(int status)
    {
        if (m_ending)
            return;
        m_ending = true;
        m_status = status;
        // Its turn comes once the write under way has gone and its pause has passed.
        m_driver.gate().submit({HandlerCause::Kind::None, QStringLiteral("konec")}, [this] { finishNow(); });
    }

    // A second signal: ends as soon as no address waits for its data on the wire.
    void endAfterThePair()
    {
        if (!m_driver.shadow().addressWaiting()) {
            finishNow();
            return;
        }
        connect(&m_driver.link(), &PacedLink::byteSent, this, [this] {
            if (!m_driver.shadow().addressWaiting())
                finishNow();
        });
    }

    void finishNow()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_driver.port().close();
        const double seconds = m_bytes > 0 ? double(m_clock.nsecsElapsed()) / 1e9 : 0;
        QString sent = sentText(m_bytes, seconds);
        // Said where the reader was behind: what it missed is not lost without a word.
        if (m_out.dropped() > 0)
            sent += QStringLiteral(" (vynecháno řádků: %1, standardní chybový výstup nikdo nečetl)")
                        .arg(m_out.dropped());
        if (m_lost) {
            m_progress.breakLine();
            say(statusText(m_commandLine.settingsText, QString::fromUtf16(lostSuffix)) + QStringLiteral("; ") + sent);
        } else if (m_signal) {
            m_progress.finish(QStringLiteral("přerušeno signálem %1: %2").arg(signalName(m_signal), sent));
        } else {
            m_progress.finish(sent);
        }
        QCoreApplication::exit(m_status);
    }

    const CommandLine &m_commandLine;
    const Frames m_frames;
    ErrorOutput &m_out;
    SystemComLink m_serial{pauseHandler};
    DeviceSession m_driver;
    // The third signal ends at once: the one way out should the loop no longer answer.
    EndingSignals m_signals{3};
    ProgressLine m_progress;
    Progress m_progressState;
    QElapsedTimer m_clock; // from the first byte
    qsizetype m_bytes = 0;
    int m_framesStarted = 0;
    bool m_lost = false;
    bool m_ending = false;
    bool m_finished = false;
    int m_status = 0;
    int m_signal = 0;
    double m_lineByteMs = 0;
};

} // namespace

int runWithoutWindow(int &argc, char **argv, const CommandLine &commandLine)
{
    QCoreApplication app(argc, argv);
    // Reads the pace and the way the window remembered, and writes nothing.
    readSettingsOnly();
#ifdef Q_OS_UNIX
    // Standard error piped into a reader that went (| head) must not end the run between
    // an address and its data; the lost line is no reason to stop.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    ErrorOutput out;
    const auto ended = [&out](int status) {
        out.flush(lastLineWait);
        return status;
    };
    if (!commandLine.quiet) {
        for (const QString &note : commandLine.notes)
            out.write(programLine(note));
    }
    const ShowInput input = readShowInput(commandLine.showing, commandLine.input, commandLine.scroll,
                                          commandLine.fontFile);
    if (input.frames.empty()) {
        const QString name = commandLine.showing == Showing::Text ? QStringLiteral("--text")
                             : commandLine.input == u"-"          ? QStringLiteral("standardní vstup")
                                                                  : commandLine.input;
        out.write(programLine(name + QStringLiteral(": ") + input.error));
        return ended(1);
    }
    if (!commandLine.quiet) {
        for (const QString &note : input.notes)
            out.write(programLine(note));
    }
    HeadlessRun run(commandLine, input.frames, out);
    if (!run.start())
        return ended(1);
    return ended(QCoreApplication::exec());
}

void execWindowlessRunner(char *argv[])
{
#ifdef Q_OS_LINUX
    // Found by where this program is, never by a name from outside: beside it (a build
    // tree), or in its libexec folder (installed).
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (self.isEmpty())
        return;
    const QString dir = QFileInfo(self).absolutePath();
    for (const QString &candidate :
         {dir + QStringLiteral("/led-matrix-terminal-headless"),
          dir + QStringLiteral("/../libexec/led-matrix-terminal/led-matrix-terminal-headless")}) {
        const QFileInfo runner(candidate);
        if (runner.isFile() && runner.isExecutable())
            ::execv(QFile::encodeName(runner.absoluteFilePath()).constData(), argv);
    }
#else
    Q_UNUSED(argv);
#endif
}

} // namespace ledterm
