// The program's timing on the line beside a plain script's, in one run, each measured the
// same way at the far end of a pseudo-terminal of its own (2400 Bd, 8N1):
//   - a loop of frames of 100 ms at a pace of 20 ms, each frame two column writes: how
//     far the last frame's first byte is behind the sum of the times before it, and how
//     late each frame's first byte comes after the one before and its time, and how far
//     behind its place in the loop (the loop's first byte plus the times before it);
//   - writes at a pace of 5 ms, and at the line's own speed (the program's "rychlostí
//     linky"; the script sleeping a byte time, 10 bits at 2400 Bd, after each byte): pairs
//     per second against the line's own limit;
//   - the CPU and the context switches (wake-ups) per byte of the sending thread meanwhile.
// The program side is the sending stack without a window (the player and the write queue
// over the serial library); the script side is script_side.py (termios, time.sleep).
// Usage: line_bench SCRIPT [frames, default 600] [fast pairs, default 600]
#include "device/max7219registers.h"
#include "gate/pause.h"
#include "ptypair.h"
#include "serial/qserialcomlink.h"
#include "show/devicesession.h"
#include "wirerecorder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace ledterm;
using namespace std::chrono;
using ledterm::test::PtyPair;
using ledterm::test::WireRecorder;

namespace {

constexpr double loopPaceMs = 20;
constexpr int frameMs = 100;
constexpr int firstFrameMs = 400; // the first frame sends all eight columns: 320 ms

struct Usage {
    double cpu = 0;
    double wall = 0;
    long switches = 0;
};

// What the sending thread used between two looks.
struct ThreadClock {
    rusage start{};
    steady_clock::time_point at = steady_clock::now();
    ThreadClock() { ::getrusage(RUSAGE_THREAD, &start); }
    Usage since() const
    {
        rusage now{};
        ::getrusage(RUSAGE_THREAD, &now);
        const auto s = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return {s(now.ru_utime) + s(now.ru_stime) - s(start.ru_utime) - s(start.ru_stime),
                duration<double>(steady_clock::now() - at).count(),
                (now.ru_nvcsw + now.ru_nivcsw) - (start.ru_nvcsw + start.ru_nivcsw)};
    }
};

struct Run {
    std::vector<WireRecorder::Arrival> arrivals;
    Usage usage;
    bool ok = false;
};

// The frames of the loop: the first lights column 1 (and sends every column, as to a
// device just met), each later one moves the lit column on: two writes.
Frames loopFrames(int count)
{
    Frames frames{{Pattern{0x81}, firstFrameMs}};
    for (int i = 1; i <= count; ++i) {
        Pattern p{};
        p[size_t(i % 8)] = 0x81;
        frames.push_back({p, frameMs});
    }
    return frames;
}

// The bytes of each frame as the program sends them: every column the first time, then
// the columns that changed, in column order.
std::vector<std::vector<quint8>> frameBytes(const Frames &frames)
{
    std::vector<std::vector<quint8>> out;
    Pattern before{};
    for (size_t k = 0; k < frames.size(); ++k) {
        std::vector<quint8> bytes;
        for (int c = 0; c < 8; ++c) {
            if (k == 0 || frames[k].columns[size_t(c)] != before[size_t(c)]) {
                bytes.push_back(quint8(max7219::firstDigitRegister + c));
                bytes.push_back(frames[k].columns[size_t(c)]);
            }
        }
        before = frames[k].columns;
        out.push_back(std::move(bytes));
    }
    return out;
}

std::vector<Write> fastWrites(int pairs)
{
    std::vector<Write> writes;
    for (int i = 0; i < pairs; ++i)
        writes.push_back({quint8(max7219::firstDigitRegister + i % 8), quint8(i)});
    return writes;
}

// The program: its player for the loop, its write queue for the fast writes.
Run programLoop(const Frames &frames, size_t expected)
{
    PtyPair pty;
    WireRecorder wire(pty.masterFd());
    QSerialComLink serial{pauseHandler};
    DeviceSession matrix(serial, Remember::No);
    matrix.pace().setMs(loopPaceMs);
    Run run;
    if (!matrix.port().open(pty.settingsText()).ok())
        return run;
    // An event loop of its own, woken by nothing but the player's timers.
    QEventLoop loop;
    QObject::connect(&matrix.player(), &AnimationPlayer::finished, &loop, &QEventLoop::quit);
    const ThreadClock clock;
    matrix.player().play(frames, 1);
    loop.exec();
    run.usage = clock.since();
    run.ok = wire.waitFor(expected, 2000);
    run.arrivals = wire.arrivals();
    return run;
}

constexpr double fivePaceMs = 5;
constexpr double lineByteTimeMs = 10 * 1000.0 / 2400; // start, 8 data bits, stop

// paceMs 0: at the line's speed.
Run programFast(int pairs, double paceMs)
{
    PtyPair pty;
    WireRecorder wire(pty.masterFd());
    QSerialComLink serial{pauseHandler};
    DeviceSession matrix(serial, Remember::No);
    if (paceMs > 0)
        matrix.pace().setMs(paceMs);
    else
        matrix.pace().setAtLineSpeed(true);
    Run run;
    if (!matrix.port().open(pty.settingsText()).ok())
        return run;
    QEventLoop loop;
    const ThreadClock clock;
    matrix.send({QStringLiteral("bench"), {}, fastWrites(pairs)}, [&loop] { loop.quit(); });
    loop.exec();
    run.usage = clock.since();
    run.ok = wire.waitFor(size_t(2 * pairs), 2000);
    run.arrivals = wire.arrivals();
    return run;
}

// The script on a pseudo-terminal of its own, given the frames (time, bytes) and the pace.
Run script(const QString &path, double paceMs, const std::vector<std::pair<int, std::vector<quint8>>> &plan,
           size_t expected)
{
    PtyPair pty;
    WireRecorder wire(pty.masterFd());
    QTemporaryDir dir;
    QJsonArray frames;
    for (const auto &[ms, bytes] : plan) {
        QJsonArray data;
        for (quint8 b : bytes)
            data.append(int(b));
        frames.append(QJsonArray{ms, data});
    }
    QFile planFile(dir.filePath(QStringLiteral("plan.json")));
    planFile.open(QIODevice::WriteOnly);
    planFile.write(QJsonDocument(QJsonObject{{"pace_ms", paceMs}, {"frames", frames}}).toJson(QJsonDocument::Compact));
    planFile.close();
    QProcess python;
    python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    python.start(QStringLiteral("python3"), {path, pty.slavePath(), planFile.fileName()});
    Run run;
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        return run;
    const QJsonObject usage = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    run.usage = {usage[u"cpu"].toDouble(), usage[u"wall"].toDouble(), long(usage[u"switches"].toInt())};
    run.ok = wire.waitFor(expected, 2000);
    run.arrivals = wire.arrivals();
    return run;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

struct LoopFigures {
    double driftMs = 0;
    double medianLateMs = 0;
    double p95LateMs = 0;
    double worstLateMs = 0;
    double medianBehindMs = 0; // behind its place: the loop's first byte plus the times before it
    double p95BehindMs = 0;
};

// starts: the index of each frame's first byte.
LoopFigures loopFigures(const Run &run, const std::vector<size_t> &starts)
{
    const auto at = [&](size_t k) { return run.arrivals[starts[k]].at; };
    std::vector<double> late;
    for (size_t k = 2; k < starts.size(); ++k)
        late.push_back(duration<double, std::milli>(at(k) - at(k - 1)).count() - frameMs);
    LoopFigures f;
    // Frame 1 opens the loop; the last frame's first byte is due after all those before.
    f.driftMs = duration<double, std::milli>(at(starts.size() - 1) - at(1)).count()
                - double(frameMs) * double(starts.size() - 2);
    f.medianLateMs = percentile(late, 0.5);
    f.p95LateMs = percentile(late, 0.95);
    f.worstLateMs = late.empty() ? 0 : *std::max_element(late.begin(), late.end());
    std::vector<double> behind;
    for (size_t k = 2; k < starts.size(); ++k)
        behind.push_back(duration<double, std::milli>(at(k) - at(1)).count() - double(frameMs) * double(k - 1));
    f.medianBehindMs = percentile(behind, 0.5);
    f.p95BehindMs = percentile(behind, 0.95);
    return f;
}

double pairsPerSecond(const Run &run)
{
    const size_t pairs = run.arrivals.size() / 2;
    if (pairs < 2)
        return 0;
    const double s = duration<double>(run.arrivals[2 * (pairs - 1)].at - run.arrivals[0].at).count();
    return double(pairs - 1) / s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: line_bench SCRIPT [frames] [fast pairs]\n");
        return 2;
    }
    const QString scriptPath = QString::fromLocal8Bit(argv[1]);
    const int count = std::max(3, argc > 2 ? atoi(argv[2]) : 600);
    const int fastPairs = std::max(10, argc > 3 ? atoi(argv[3]) : 600);

    const Frames frames = loopFrames(count);
    const auto bytes = frameBytes(frames);
    std::vector<std::pair<int, std::vector<quint8>>> loopPlan;
    std::vector<size_t> starts;
    size_t expected = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        loopPlan.push_back({frames[k].ms, bytes[k]});
        starts.push_back(expected);
        expected += bytes[k].size();
    }
    std::vector<quint8> fastBytes;
    for (const Write &w : fastWrites(fastPairs)) {
        fastBytes.push_back(w.address);
        fastBytes.push_back(*w.data);
    }

    std::printf("line_bench: %d frames of %d ms at a pace of %.0f ms, then %d writes at a pace of %.0f ms and at the "
                "line's speed (%.2f ms)\n",
                count, frameMs, loopPaceMs, fastPairs, fivePaceMs, lineByteTimeMs);
    std::fflush(stdout);
    const Run progLoop = programLoop(frames, expected);
    const Run scriptLoop = script(scriptPath, loopPaceMs, loopPlan, expected);
    const Run progFive = programFast(fastPairs, fivePaceMs);
    const Run scriptFive = script(scriptPath, fivePaceMs, {{0, fastBytes}}, fastBytes.size());
    const Run progFast = programFast(fastPairs, 0);
    const Run scriptFast = script(scriptPath, lineByteTimeMs, {{0, fastBytes}}, fastBytes.size());
    for (const auto &[name, run, want] :
         {std::tuple{"program, loop", &progLoop, expected}, std::tuple{"script, loop", &scriptLoop, expected},
          std::tuple{"program, 5 ms", &progFive, fastBytes.size()},
          std::tuple{"script, 5 ms", &scriptFive, fastBytes.size()},
          std::tuple{"program, line speed", &progFast, fastBytes.size()},
          std::tuple{"script, line speed", &scriptFast, fastBytes.size()}}) {
        if (!run->ok || run->arrivals.size() != want) {
            std::printf("%s: expected %zu bytes at the far end, got %zu\n", name, want, run->arrivals.size());
            return 1;
        }
    }

    const LoopFigures p = loopFigures(progLoop, starts);
    const LoopFigures s = loopFigures(scriptLoop, starts);
    constexpr double lineLimit = 2400.0 / 10 / 2; // 10 bits a byte, two bytes a pair
    const auto cpuShare = [](const Usage &u) { return 100.0 * u.cpu / u.wall; };
    const auto perByte = [](const Usage &u, size_t n) { return double(u.switches) / double(n); };
    std::printf("%-58s %14s %14s %14s\n", "", "this program", "the script", "the line");
    std::printf("%-58s %11.1f ms %11.1f ms %14s\n", "drift: last frame's first byte behind the sum of times", p.driftMs,
                s.driftMs, "0");
    std::printf("%-58s %11.2f ms %11.2f ms %14s\n", "lateness of a frame's first byte, median", p.medianLateMs,
                s.medianLateMs, "0");
    std::printf("%-58s %11.2f ms %11.2f ms %14s\n", "lateness of a frame's first byte, p95", p.p95LateMs, s.p95LateMs,
                "0");
    std::printf("%-58s %11.2f ms %11.2f ms %14s\n", "lateness of a frame's first byte, worst", p.worstLateMs,
                s.worstLateMs, "0");
    std::printf("%-58s %11.2f ms %11.2f ms %14s\n", "a frame's first byte behind its place in the loop, median",
                p.medianBehindMs, s.medianBehindMs, "0");
    std::printf("%-58s %11.2f ms %11.2f ms %14s\n", "a frame's first byte behind its place in the loop, p95",
                p.p95BehindMs, s.p95BehindMs, "0");
    std::printf("%-58s %12.2f %% %12.2f %% %14s\n", "CPU of the sending thread in the loop, share of a core",
                cpuShare(progLoop.usage), cpuShare(scriptLoop.usage), "-");
    std::printf("%-58s %14.2f %14.2f %14s\n", "context switches per byte in the loop",
                perByte(progLoop.usage, expected), perByte(scriptLoop.usage, expected), "-");
    for (const auto &[what, prog, scr] : {std::tuple{"a pace of 5 ms", &progFive, &scriptFive},
                                          std::tuple{"the line's speed", &progFast, &scriptFast}}) {
        std::printf("%-58s %12.1f/s %12.1f/s %12.0f/s\n",
                    qPrintable(QStringLiteral("pairs per second at ") + QString::fromLatin1(what)),
                    pairsPerSecond(*prog), pairsPerSecond(*scr), lineLimit);
        std::printf("%-58s %12.1f %% %12.1f %% %12.0f %%\n", "  of the line's limit",
                    100 * pairsPerSecond(*prog) / lineLimit, 100 * pairsPerSecond(*scr) / lineLimit, 100.0);
        std::printf("%-58s %12.2f %% %12.2f %% %14s\n", "  CPU of the sending thread, share of a core",
                    cpuShare(prog->usage), cpuShare(scr->usage), "-");
        std::printf("%-58s %14.2f %14.2f %14s\n", "  context switches (wake-ups) per byte",
                    perByte(prog->usage, fastBytes.size()), perByte(scr->usage, fastBytes.size()), "-");
    }
    return 0;
}
