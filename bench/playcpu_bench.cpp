// Whole-process CPU while playing, beside a plain script's, in one run: frames of 100 ms,
// each moving a lit column on (two writes), at a pace of 20 ms and at the line's speed, on
// pseudo-terminals at 2400 Bd. Three sides each time: the script (script_side.py, its own
// CPU from the plan's start), the window (the program's assembly in this process on the
// offscreen platform, this process's CPU while it plays, less the far end's reader thread,
// which is no part of the program and on the other two sides is not counted either), and
// the program without a window (led-matrix-terminal-headless --play as a child,
// its whole CPU from start to end).
// Usage: playcpu_bench SCRIPT [frames, default 600]
#include "app/assembly.h"
#include "device/max7219registers.h"
#include "files/settingsstore.h"
#include "gate/pause.h"
#include "pattern/animationfile.h"
#include "ptypair.h"
#include "serial/qserialcomlink.h"
#include "window/anim/animationcontroller.h"
#include "window/terminal.h"
#include "wirerecorder.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

using namespace ledterm;
using namespace std::chrono;

namespace {

constexpr int frameMs = 100;
constexpr double lineByteMs = 10 * 1000.0 / 2400;

struct Share {
    double cpu = 0;
    double wall = 0;
    double percent() const { return wall > 0 ? 100 * cpu / wall : 0; }
};

double selfCpu()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double childrenCpu()
{
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Frames loopFrames(int count)
{
    Frames frames{{Pattern{0x81}, 400}}; // every column first: 320 ms at 20 ms
    for (int i = 1; i < count; ++i) {
        Pattern p{};
        p[size_t(i % 8)] = 0x81;
        frames.push_back({p, frameMs});
    }
    return frames;
}

Share script(const QString &path, double paceMs, const Frames &frames)
{
    test::PtyPair pty;
    test::WireRecorder wire(pty.masterFd());
    QTemporaryDir dir;
    QJsonArray plan;
    Pattern before{};
    for (size_t k = 0; k < frames.size(); ++k) {
        QJsonArray bytes;
        for (int c = 0; c < 8; ++c) {
            if (k == 0 || frames[k].columns[size_t(c)] != before[size_t(c)]) {
                bytes.append(max7219::firstDigitRegister + c);
                bytes.append(frames[k].columns[size_t(c)]);
            }
        }
        before = frames[k].columns;
        plan.append(QJsonArray{frames[k].ms, bytes});
    }
    QFile file(dir.filePath(QStringLiteral("plan.json")));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(QJsonObject{{"pace_ms", paceMs}, {"frames", plan}}).toJson(QJsonDocument::Compact));
    file.close();
    QProcess python;
    python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    python.start(QStringLiteral("python3"), {path, pty.slavePath(), file.fileName()});
    python.waitForFinished(-1);
    const QJsonObject usage = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    return {usage[u"cpu"].toDouble(), usage[u"wall"].toDouble()};
}

Share window(bool lineSpeed, const Frames &frames)
{
    test::PtyPair pty;
    QSerialComLink link{pauseHandler};
    Assembly assembly(link);
    Terminal &w = assembly.window();
    w.show();
    w.findChild<QLineEdit *>("Text1")->setText(pty.settingsText());
    w.findChild<QPushButton *>("Command8")->click();
    test::WireRecorder wire(pty.masterFd());
    if (lineSpeed)
        assembly.pace().setAtLineSpeed(true);
    else
        assembly.pace().setMs(20);
    AnimationController &anim = assembly.animation();
    anim.openWindow();
    anim.document().edit(QStringLiteral("bench"), [&](Animation &a) { return a.replaceAll(frames); });
    QEventLoop loop;
    QObject::connect(&anim.player(), &AnimationPlayer::finished, &loop, &QEventLoop::quit);
    const double cpu = selfCpu() - wire.cpuSeconds();
    const auto at = steady_clock::now();
    anim.player().play(frames, 1);
    loop.exec();
    return {selfCpu() - wire.cpuSeconds() - cpu, duration<double>(steady_clock::now() - at).count()};
}

Share headless(bool lineSpeed, const Frames &frames)
{
    test::PtyPair pty;
    test::WireRecorder wire(pty.masterFd());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loop.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(animationToText(frames).toUtf8());
    file.close();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // "rychlostí linky" has no --pace: the remembered setting says it.
    QSettings settings(dir.filePath(QStringLiteral("led-matrix-terminal/led-matrix-terminal.conf")),
                       QSettings::IniFormat);
    settings.setValue("sending/atLineSpeed", lineSpeed);
    settings.sync();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList args{QStringLiteral("--port"), pty.settingsText(), QStringLiteral("--play"), path,
                     QStringLiteral("--quiet")};
    if (!lineSpeed)
        args << QStringLiteral("--pace") << QStringLiteral("20");
    const double cpu = childrenCpu();
    const auto at = steady_clock::now();
    run.start(QStringLiteral(LEDTERM_HEADLESS_PATH), args);
    run.waitForFinished(-1);
    return {childrenCpu() - cpu, duration<double>(steady_clock::now() - at).count()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: playcpu_bench SCRIPT [frames]\n");
        return 2;
    }
    const QString scriptPath = QString::fromLocal8Bit(argv[1]);
    const Frames frames = loopFrames(std::max(10, argc > 2 ? atoi(argv[2]) : 600));
    std::printf("playcpu_bench: %zu frames of %d ms, whole-process CPU while playing, share of a core\n", frames.size(),
                frameMs);
    std::printf("%-28s %12s %12s %12s %14s %14s\n", "", "script", "window", "no window", "window/script",
                "no window/script");
    for (const bool lineSpeed : {false, true}) {
        const Share s = script(scriptPath, lineSpeed ? lineByteMs : 20, frames);
        const Share w = window(lineSpeed, frames);
        const Share h = headless(lineSpeed, frames);
        std::printf("%-28s %11.2f%% %11.2f%% %11.2f%% %13.1fx %13.1fx\n",
                    lineSpeed ? "at the line's speed" : "at a pace of 20 ms", s.percent(), w.percent(), h.percent(),
                    w.percent() / s.percent(), h.percent() / s.percent());
        std::fflush(stdout);
    }
    return 0;
}
