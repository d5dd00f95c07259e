// What saving the longest strip as a GIF costs the window: the encoder's time on one thread
// (what the window waited when it encoded on its own thread), then "Uložit jako GIF…" in the
// animation window as a person starts it, with the window's longest stall until the file is
// written. Usage: export_bench [FRAMES, default 10000]
#include "app/assembly.h"
#include "pattern/animation.h"
#include "pattern/ledpicture.h"
#include "recordingcomlink.h"
#include "window/anim/animationcontroller.h"
#include "window/anim/animationwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace ledterm;

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = std::clamp(argc > 1 ? atoi(argv[1]) : animationMaxFrames, 1, animationMaxFrames);
    Frames frames;
    for (int i = 0; i < count; ++i)
        frames.push_back({Pattern{quint8(i), quint8(i >> 8), quint8(i * 7)}, 10 + i % 90});

    QElapsedTimer clock;
    clock.start();
    const PictureBytes gif = animationAsGif(frames);
    std::printf("export_bench: %d frames, a GIF of %lld bytes\n", count, qint64(gif.bytes.size()));
    std::printf("  the encoder on one thread: %.0f ms\n", double(clock.nsecsElapsed()) / 1e6);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.gif"));
    test::RecordingComLink link;
    Assembly assembly(link);
    assembly.window().show();
    AnimationController &anim = assembly.animation();
    anim.openWindow();
    AnimationWindow *w = anim.window();
    anim.document().replace(QStringLiteral("bench"), frames);
    w->setPictureChooser([&path](QWidget *, const QString &, const QString &, const QString &) { return path; });

    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceTick;
    double longest = 0;
    QString progress;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
        if (w->busy() && progress.isEmpty() && w->message().contains(u'…'))
            progress = w->message();
        if (!w->busy())
            loop.quit();
    });
    clock.restart();
    tick.start(1);
    sinceTick.start();
    w->findChild<QPushButton *>(QStringLiteral("saveGif"))->click();
    longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6); // the start itself
    sinceTick.restart();
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("  in the window: written after %.0f ms (%lld bytes), the window's longest stall meanwhile %.1f ms\n",
                double(clock.nsecsElapsed()) / 1e6, QFileInfo(path).size(), longest);
    std::printf("  it said \"%s\", then \"%s\"\n", qPrintable(progress), qPrintable(w->message()));
    return 0;
}
