// Whether the wire waits for the window: the window plays frames at a pace of 20 ms while
// its thread is made to stall (a hook that blocks it for 3 s halfway through), and each
// byte's arrival at the far end of a pseudo-terminal is set against the time it was due:
// frame k's first byte at the play's first byte plus the times of the frames before it,
// each later byte of the frame a pace after the one before.
// Usage: stall_bench [frames, default 60] [stall ms, default 3000]
#include "app/assembly.h"
#include "benchutil.h"
#include "gate/pause.h"
#include "ptypair.h"
#include "serial/qserialcomlink.h"
#include "window/anim/animationcontroller.h"
#include "window/terminal.h"
#include "wirerecorder.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace ledterm;
using namespace std::chrono;

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    const int count = std::max(10, argc > 1 ? atoi(argv[1]) : 60);
    const int stallMs = std::max(0, argc > 2 ? atoi(argv[2]) : 3000);
    constexpr double paceMs = 20;
    constexpr int frameMs = 100; // one changed column a frame: two bytes, 40 ms at the pace

    test::PtyPair pty;
    QSerialComLink link{pauseHandler};
    Assembly assembly(link);
    Terminal &window = assembly.window();
    window.show();
    window.findChild<QLineEdit *>("Text1")->setText(pty.settingsText());
    window.findChild<QPushButton *>("Command8")->click();
    test::WireRecorder wire(pty.masterFd());
    assembly.pace().setMs(paceMs);

    Frames frames{{Pattern{0x81}, 400}}; // all eight columns: 320 ms at the pace
    for (int i = 1; i < count; ++i) {
        Pattern p{};
        p[size_t(i % 8)] = 0x81;
        frames.push_back({p, frameMs});
    }
    AnimationController &anim = assembly.animation();
    anim.openWindow();
    anim.document().edit(QStringLiteral("bench"), [&](Animation &a) { return a.replaceAll(frames); });

    const size_t expected = 16 + 4 * size_t(count - 1);
    QEventLoop loop;
    QObject::connect(&anim.player(), &AnimationPlayer::finished, &loop, &QEventLoop::quit);
    // The hook: the window's thread does nothing else for the stall, halfway through the play.
    const int playMs = 400 + frameMs * (count - 1);
    QTimer::singleShot(playMs / 2, [stallMs] { std::this_thread::sleep_for(milliseconds(stallMs)); });
    anim.player().play(frames, 1);
    loop.exec();
    wire.waitFor(expected, 2000);
    const auto arrivals = wire.arrivals();
    if (arrivals.size() != expected) {
        std::printf("expected %zu bytes on the wire, got %zu\n", expected, arrivals.size());
        return 1;
    }
    // Due times from the plan, counted from the first byte at the far end.
    std::vector<double> due;
    double frameAt = 0;
    for (int k = 0; k < count; ++k) {
        const int bytes = k == 0 ? 16 : 4;
        for (int b = 0; b < bytes; ++b)
            due.push_back(frameAt + b * paceMs);
        frameAt += frames[size_t(k)].ms;
    }
    double worst = 0;
    size_t worstAt = 0;
    std::vector<double> late;
    for (size_t i = 0; i < expected; ++i) {
        const double at = duration<double, std::milli>(arrivals[i].at - arrivals[0].at).count();
        late.push_back(at - due[i]);
        if (at - due[i] > worst) {
            worst = at - due[i];
            worstAt = i;
        }
    }
    std::printf(
        "play at a pace of %.0f ms, %d frames, the window's thread blocked %d ms halfway (bytes sent from %s):\n",
        paceMs, count, stallMs,
        assembly.session().link().writer().threaded() ? "the wire's own thread" : "the window's thread");
    std::printf("  each byte after its due time at the far end: median %.2f ms, worst %.2f ms (byte %zu of %zu)\n",
                bench::median(late), worst, worstAt + 1, expected);
    return 0;
}
