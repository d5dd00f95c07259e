// What reading a large picture in costs: the process's peak resident memory (VmHWM) before
// and after the import reads it and turns it into a pattern, and how long the import takes
// on the thread that calls it; then the same picture opened in the window as a person
// opens it ("Otevřít obrázek…"), with the window's longest stall meanwhile.
// Usage: picture_bench PATH (bench/make_big_png.py makes a 6300 x 6300 16-bit PNG)
#include "app/assembly.h"
#include "pattern/imageimport.h"
#include "recordingcomlink.h"
#include "window/grid/gridmenu.h"
#include "window/grid/imagepreview.h"
#include "window/notice.h"
#include "window/terminal.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

using namespace ledterm;

namespace {

double statusMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: picture_bench PATH\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const double before = statusMiB("VmHWM:");
    QElapsedTimer clock;
    clock.start();
    const ImageReading reading = readImage(path);
    const double readMs = double(clock.nsecsElapsed()) / 1e6;
    if (reading.frames.empty()) {
        std::printf("picture_bench: %s refused: %s\n", argv[1], qPrintable(reading.error));
        return 1;
    }
    clock.restart();
    const Pattern pattern = toPattern(reading.frames.front().image, 128, false);
    const double patternMs = double(clock.nsecsElapsed()) / 1e6;
    const QImage &image = reading.frames.front().image;
    std::printf("picture_bench: %s, %lld bytes\n", argv[1], QFileInfo(path).size());
    std::printf("  kept as %d x %d, %lld MiB a copy; first column 0x%02x\n", image.width(), image.height(),
                image.sizeInBytes() >> 20, pattern[0]);
    std::printf("  peak resident memory: %.1f MiB before, %.1f MiB after reading it in\n", before, statusMiB("VmHWM:"));
    std::printf("  the calling thread held: %.0f ms reading, %.0f ms making the pattern\n", readMs, patternMs);

    test::RecordingComLink link;
    Assembly assembly(link);
    Terminal &window = assembly.window();
    window.show();
    assembly.grid().setImageChooser([&path](QWidget *, const QString &, const QString &) { return path; });
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceTick;
    double longest = 0;
    QString told;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
        if (told.isEmpty())
            told = window.notice().text();
        if (window.findChild<ImagePreview *>())
            loop.quit();
    });
    clock.restart();
    tick.start(1);
    sinceTick.start();
    window.findChild<QAction *>(QStringLiteral("openImage"))->trigger();
    longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6); // the choice itself
    sinceTick.restart();
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("  opened in the window: the preview after %.0f ms, the window's longest stall meanwhile %.1f ms; it "
                "said \"%s\"\n",
                double(clock.nsecsElapsed()) / 1e6, longest, qPrintable(told));
    std::printf("  peak resident memory of the whole run: %.1f MiB\n", statusMiB("VmHWM:"));
    return 0;
}
