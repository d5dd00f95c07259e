// The program without a window: how soon after it is started its first byte is on the wire,
// and its resident memory while it plays, beside the window's after start-up.
// Usage: headless_bench [runs, default 20]
#include "benchutil.h"
#include "ptypair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <vector>

namespace {

// Resident memory of another process in MiB, from its status line (VmRSS or VmHWM).
double residentMiBOf(qint64 pid, const char *field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return -1;
}

void start(QProcess &program, const QString &config, const QStringList &arguments, bool window)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    if (!window) {
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
    } else if (!env.contains(QStringLiteral("DISPLAY"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    program.setProcessEnvironment(env);
    program.setProgram(QStringLiteral(LEDTERM_PATH));
    program.setArguments(arguments);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString pattern = dir.filePath(QStringLiteral("heart.txt"));
    {
        QFile f(pattern);
        if (!f.open(QIODevice::WriteOnly) || f.write("12 30 62 124 124 62 30 12\n") <= 0)
            return 1;
    }

    // From the call that starts the process to the first byte read at the far end.
    std::vector<double> firstByteMs;
    for (int i = 0; i < runs; ++i) {
        ledterm::test::PtyPair pty;
        QProcess program;
        QElapsedTimer clock;
        clock.start();
        start(program, config, {"--port", pty.settingsText(), "--send", pattern, "--pace", "5", "--quiet"}, false);
        const QByteArray first = pty.readExactly(1, 5000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (first.size() != 1 || !program.waitForFinished(10000) || program.exitCode() != 0) {
            std::fprintf(stderr, "run %d: no byte, or status %d\n", i, program.exitCode());
            return 1;
        }
        firstByteMs.push_back(ms);
    }
    std::printf(
        "without a window, start to first byte on the wire: median %.1f ms, worst %.1f ms (%d runs; goal 150 ms)\n",
        ledterm::bench::median(firstByteMs), *std::max_element(firstByteMs.begin(), firstByteMs.end()), runs);

    // Memory while an endless play runs, after a second of it.
    double headless = 0;
    double headlessPeak = 0;
    {
        ledterm::test::PtyPair pty;
        QProcess program;
        start(
            program, config,
            {"--port", pty.settingsText(), "--text", "Příliš žluťoučký kůň", "--rounds", "0", "--pace", "5", "--quiet"},
            false);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500)
            pty.read(50);
        headless = residentMiBOf(program.processId());
        headlessPeak = residentMiBOf(program.processId(), "VmHWM:");
        ::kill(pid_t(program.processId()), SIGINT);
        while (!program.waitForFinished(50))
            pty.read(10);
    }
    // The window with the same port open, once it has settled.
    double window = 0;
    {
        ledterm::test::PtyPair pty;
        QProcess program;
        start(program, config, {"--port", pty.settingsText(), "--open"}, true);
        QThread::msleep(3000);
        window = residentMiBOf(program.processId());
        ::kill(pid_t(program.processId()), SIGTERM);
        program.waitForFinished(10000);
    }
    std::printf(
        "resident memory: without a window, playing %.1f MiB (peak %.1f MiB); the window, port open, %.1f MiB (%s); "
        "ratio %.2f (goal at most 0.5)\n",
        headless, headlessPeak, window, qEnvironmentVariableIsSet("DISPLAY") ? "on the display" : "offscreen",
        headless / window);
    return 0;
}
