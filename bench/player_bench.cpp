// How close the animation player keeps to its frame times at a pace of 20 ms, measured at
// the far end of a pseudo-terminal: the lateness of each frame's first byte after the time
// it is due (the play's first byte plus the times before it) and after the previous
// frame's first byte and its time, the drift at the end, and the process's CPU while it
// plays. Then the sending stack without a window at 2400 Bd, at the fastest fixed pace and
// at the line's speed: pairs per second at the far end against the line's limit, and the
// window thread's CPU and wake-ups (context switches) per byte.
// Usage: player_bench [frames, default 60] [pairs, default 600]
#include "app/assembly.h"
#include "gate/pause.h"
#include "benchutil.h"
#include "ptypair.h"
#include "serial/qserialcomlink.h"
#include "show/devicesession.h"
#include "window/anim/animationcontroller.h"
#include "window/anim/scrolltextdialog.h"
#include "window/terminal.h"
#include "wirerecorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>

using namespace ledterm;
using namespace std::chrono;

namespace {

double rusageSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct ThreadUsage {
    double cpuSeconds;
    long switches;
};

ThreadUsage threadUsage()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw + usage.ru_nivcsw};
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// pairs register writes through the stack without a window, to a pty at 2400 Bd.
void sendAtTheFastest(const char *name, int pairs, const std::function<void(Pace &)> &setPace)
{
    test::PtyPair pty;
    QSerialComLink link{pauseHandler};
    DeviceSession matrix(link, Remember::No);
    setPace(matrix.pace());
    if (!matrix.port().open(pty.settingsText()).ok()) {
        std::printf("  %s: the pty did not open\n", name);
        return;
    }
    test::WireRecorder wire(pty.masterFd());
    std::vector<Write> writes;
    for (int i = 0; i < pairs; ++i)
        writes.push_back({quint8(1 + i % 8), quint8(i)});
    QEventLoop loop;
    QObject::connect(&matrix.tools(), &WriteQueue::finished, &loop, &QEventLoop::quit);
    const ThreadUsage before = threadUsage();
    const auto wallBefore = steady_clock::now();
    matrix.send({QStringLiteral("bench"), {}, writes});
    loop.exec();
    const double wall = duration<double>(steady_clock::now() - wallBefore).count();
    const ThreadUsage after = threadUsage();
    wire.waitFor(size_t(2 * pairs), 2000);
    const auto arrivals = wire.arrivals();
    if (arrivals.size() != size_t(2 * pairs)) {
        std::printf("  %s: expected %d bytes, got %zu\n", name, 2 * pairs, arrivals.size());
        return;
    }
    const double byteMs = 1000.0 * 10 / 2400;
    const double seconds = duration<double>(arrivals.back().at - arrivals.front().at).count();
    // Pairs a second from the first byte to the last, counting the last byte's own time.
    const double perSecond = double(pairs) / (seconds + byteMs / 1000);
    const double limit = 1000.0 / (2 * byteMs);
    std::printf("  %s (%.2f ms): %.1f pairs/s at the far end, %.1f %% of the line's %.0f; "
                "window thread CPU %.2f %%, %.2f wake-ups a byte\n",
                name, matrix.pace().ms(), perSecond, 100 * perSecond / limit, limit,
                100 * (after.cpuSeconds - before.cpuSeconds) / wall,
                double(after.switches - before.switches) / double(2 * pairs));
    matrix.port().close();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A settings file of its own: the pace it sets is not the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    const int count = std::max(2, argc > 1 ? atoi(argv[1]) : 60);
    const int pairs = std::max(2, argc > 2 ? atoi(argv[2]) : 600);
    constexpr double paceMs = 20;
    constexpr int frameMs = 100; // two writes a frame take 80 ms at the pace: it fits

    test::PtyPair pty;
    QSerialComLink link{pauseHandler};
    Assembly assembly(link);
    Terminal &window = assembly.window();
    window.show();
    window.findChild<QLineEdit *>("Text1")->setText(pty.settingsText());
    window.findChild<QPushButton *>("Command8")->click();
    test::WireRecorder wire(pty.masterFd());
    assembly.pace().setMs(paceMs);

    // Frame 0 sends all eight columns (320 ms) and is given the time for it; each later
    // frame moves a lit column on, which is two writes.
    Frames frames{{Pattern{0x81}, 400}};
    for (int i = 1; i < count; ++i) {
        Pattern p{};
        p[size_t(i % 8)] = 0x81;
        frames.push_back({p, frameMs});
    }
    AnimationController &anim = assembly.animation();
    anim.openWindow();
    anim.document().edit(QStringLiteral("bench"), [&](Animation &a) { return a.replaceAll(frames); });

    std::vector<steady_clock::time_point> handed; // when the link said each byte went
    QObject::connect(&assembly.link(), &PacedLink::byteSent, [&] { handed.push_back(steady_clock::now()); });
    const size_t expected = 16 + 4 * size_t(count - 1);
    const double cpuBefore = rusageSeconds();
    const auto wallBefore = steady_clock::now();
    // An event loop of its own: QTest::qWaitFor sleeps between its looks, and the timers
    // it delays would count as the player's lateness.
    QEventLoop loop;
    QObject::connect(&anim.player(), &AnimationPlayer::finished, &loop, &QEventLoop::quit);
    anim.player().play(frames, 1);
    loop.exec();
    const double wallSeconds = duration<double>(steady_clock::now() - wallBefore).count();
    const double cpuSeconds = rusageSeconds() - cpuBefore;
    wire.waitFor(expected, 2000);

    const auto arrivals = wire.arrivals();
    if (arrivals.size() != expected) {
        std::printf("expected %zu bytes on the wire, got %zu\n", expected, arrivals.size());
        return 1;
    }
    std::vector<double> late, lateSent, lateDue;
    double due = 0;
    for (int k = 1; k < count; ++k) {
        const size_t at = 16 + 4 * size_t(k - 1);
        const size_t before = k == 1 ? 0 : at - 4;
        const double apart = duration<double, std::milli>(arrivals[at].at - arrivals[before].at).count();
        late.push_back(apart - frames[size_t(k - 1)].ms);
        due += frames[size_t(k - 1)].ms;
        lateDue.push_back(duration<double, std::milli>(arrivals[at].at - arrivals[0].at).count() - due);
        lateSent.push_back(duration<double, std::milli>(handed[at] - handed[before]).count()
                           - frames[size_t(k - 1)].ms);
    }
    double planned = 0;
    for (int k = 0; k + 1 < count; ++k)
        planned += frames[size_t(k)].ms;
    const double drift = duration<double, std::milli>(arrivals[expected - 4].at - arrivals[0].at).count() - planned;
    std::printf("player at a pace of %.0f ms, %d frames of %d ms on a pseudo-terminal:\n", paceMs, count, frameMs);
    std::printf(
        "  each frame's first byte after its due time: median %.2f ms, p95 %.2f ms, worst %.2f ms, least %.2f ms\n",
        bench::median(lateDue), percentile(lateDue, 0.95), *std::max_element(lateDue.begin(), lateDue.end()),
        *std::min_element(lateDue.begin(), lateDue.end()));
    std::printf(
        "  lateness of each frame's first byte after the one before: median %.2f ms, worst %.2f ms, least %.2f ms\n",
        bench::median(late), *std::max_element(late.begin(), late.end()), *std::min_element(late.begin(), late.end()));
    std::printf("  the same as the link reports its bytes sent: median %.2f ms, worst %.2f ms\n",
                bench::median(lateSent), *std::max_element(lateSent.begin(), lateSent.end()));
    std::printf("  the last frame's first byte %.1f ms after the sum of the times before it\n", drift);
    std::vector<double> transit;
    for (size_t i = 1; i < expected; ++i)
        transit.push_back(duration<double, std::milli>(arrivals[i].at - handed[i]).count());
    std::printf("  from the link to the far end: the first byte %.2f ms, the others median %.2f ms\n",
                duration<double, std::milli>(arrivals[0].at - handed[0]).count(), bench::median(transit));
    std::printf("  CPU while playing: %.3f s in %.2f s, %.2f %%\n", cpuSeconds, wallSeconds,
                100.0 * cpuSeconds / wallSeconds);

    // The longest running text the dialog takes, made and shown in the strip, then undone.
    ScrollTextDialog *dialog = anim.window()->textDialog();
    QString text;
    while (text.size() < maxScrollTextLength)
        text += QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy. ");
    dialog->textLine()->setText(text.left(maxScrollTextLength));
    QElapsedTimer clock;
    clock.start();
    anim.window()->makeTextFrames();
    const double madeMs = double(clock.nsecsElapsed()) / 1e6;
    const int strip = anim.document().animation().size();
    clock.restart();
    assembly.undo().undo();
    const double undoneMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("  a running text of %d characters: %d frames made and put in the strip in %.0f ms (it draws only the "
                "frames in sight), undone in %.0f ms\n",
                int(maxScrollTextLength), strip, madeMs, undoneMs);

    std::printf("sending %d pairs without a window at 2400 Bd on a pseudo-terminal:\n", pairs);
    sendAtTheFastest("the fastest preset pace", pairs, [](Pace &pace) { pace.setMs(5); });
    sendAtTheFastest("the line's speed", pairs, [](Pace &pace) { pace.setAtLineSpeed(); });
    return 0;
}
