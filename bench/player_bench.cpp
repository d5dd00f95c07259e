// How close the animation player keeps to its frame times at a pace of 20 ms, measured at
// the far end of a pseudo-terminal: the lateness of each frame's first byte after the
// previous frame's first byte and its time, and the process's CPU while it plays.
// Usage: player_bench [frames, default 60]
#include "app/assembly.h"
#include "gate/pause.h"
#include "benchutil.h"
#include "ptypair.h"
#include "serial/qserialcomlink.h"
#include "window/anim/animationcontroller.h"
#include "window/anim/scrolltextdialog.h"
#include "window/terminal.h"
#include "wirerecorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QEventLoop>

#include <sys/resource.h>

#include <chrono>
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

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = std::max(2, argc > 1 ? atoi(argv[1]) : 60);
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
    std::vector<double> late, lateSent;
    for (int k = 1; k < count; ++k) {
        const size_t at = 16 + 4 * size_t(k - 1);
        const size_t before = k == 1 ? 0 : at - 4;
        const double apart = duration<double, std::milli>(arrivals[at].at - arrivals[before].at).count();
        late.push_back(apart - frames[size_t(k - 1)].ms);
        lateSent.push_back(duration<double, std::milli>(handed[at] - handed[before]).count() - frames[size_t(k - 1)].ms);
    }
    double planned = 0;
    for (int k = 0; k + 1 < count; ++k)
        planned += frames[size_t(k)].ms;
    const double drift = duration<double, std::milli>(arrivals[expected - 4].at - arrivals[0].at).count() - planned;
    std::printf("player at a pace of %.0f ms, %d frames of %d ms on a pseudo-terminal:\n", paceMs, count, frameMs);
    std::printf("  lateness of each frame's first byte: median %.2f ms, worst %.2f ms, least %.2f ms\n",
                bench::median(late), *std::max_element(late.begin(), late.end()), *std::min_element(late.begin(), late.end()));
    std::printf("  the same as the link reports its bytes sent: median %.2f ms, worst %.2f ms\n",
                bench::median(lateSent), *std::max_element(lateSent.begin(), lateSent.end()));
    std::printf("  the last frame's first byte %.1f ms after the sum of the times before it\n", drift);
    std::printf("  CPU while playing: %.3f s in %.2f s, %.2f %%\n", cpuSeconds, wallSeconds, 100.0 * cpuSeconds / wallSeconds);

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
    std::printf("  a running text of %d characters: %d frames made and put in the strip in %.0f ms (it draws only the frames in sight), undone in %.0f ms\n",
                int(maxScrollTextLength), strip, madeMs, undoneMs);
    return 0;
}
