// What the undo history costs in memory: 1000 edits of "Čas snímku" on a strip of 10 000
// frames, made in the animation window's time box as a person's typing makes them, with
// the process's resident memory before and after.
// Usage: undo_bench [frames, default 10000] [edits, default 1000]
#include "app/assembly.h"
#include "benchutil.h"
#include "recordingcomlink.h"
#include "window/anim/animationcontroller.h"

#include <QApplication>
#include <QSpinBox>
#include <QUndoStack>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>

using namespace ledterm;

namespace {

// Resident memory once the heap has handed back what it keeps free, so that what is left
// is what is held.
double heldMiB()
{
    QCoreApplication::processEvents();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return bench::residentMiB();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frameCount = std::clamp(argc > 1 ? atoi(argv[1]) : animationMaxFrames, 1, animationMaxFrames);
    const int edits = std::max(1, argc > 2 ? atoi(argv[2]) : 1000);

    test::RecordingComLink link;
    Assembly assembly(link);
    AnimationController &animation = assembly.animation();
    animation.openWindow();
    Frames frames;
    for (int i = 0; i < frameCount; ++i)
        frames.push_back({Pattern{quint8(i), quint8(i >> 8)}, 100});
    animation.document().edit(QStringLiteral("strip"), [&frames](Animation &a) { return a.replaceAll(frames); });
    animation.document().select(frameCount / 2);
    auto *ms = animation.window()->findChild<QSpinBox *>(QStringLiteral("frameMs"));

    const double before = heldMiB();
    for (int i = 0; i < edits; ++i)
        ms->setValue(300 + i % 2000);
    const double after = heldMiB();
    std::printf("undo: %d edits of a frame's time on a strip of %d frames, %d steps kept\n", edits, frameCount,
                assembly.undo().count());
    std::printf("undo: resident %.1f MiB before, %.1f MiB after: %.1f MiB added (goal: at most 10 MB)\n", before, after,
                after - before);
    return 0;
}
