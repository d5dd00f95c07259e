// CPU time the window uses with a port open and nothing arriving.
// Usage: idle_bench [seconds, default 20]
#include "gate/pause.h"
#include "app/assembly.h"
#include "window/terminal.h"
#include "benchutil.h"
#include "ptypair.h"
#include "serial/qserialcomlink.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 20;

    // Prints the CPU used over the next `seconds`, then goes on with `then`.
    const auto measure = [seconds](const char *what, auto then) {
        const double before = ledterm::bench::cpuSeconds();
        QTimer::singleShot(seconds * 1000, [=] {
            const double used = ledterm::bench::cpuSeconds() - before;
            std::printf("%s: %.1f ms CPU in %d s (%.1f ms per 20 s)\n", what, used * 1000, seconds,
                        used * 1000 * 20 / seconds);
            std::fflush(stdout);
            then();
        });
    };

    // The floor that any window with a 100 ms timer has on this machine: an empty one.
    {
        QWidget empty;
        empty.show();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.start(100);
        QTimer::singleShot(1000, [&] {
            measure("reference, an empty window with a 100 ms timer", [] { QCoreApplication::exit(0); });
        });
        QApplication::exec();
    }

    ledterm::test::PtyPair pty;
    ledterm::QSerialComLink link{ledterm::pauseHandler};
    ledterm::Assembly assembly(link);
    ledterm::Terminal &window = assembly.window();
    window.show();
    window.findChild<QLineEdit *>("Text1")->setText(pty.settingsText());
    window.findChild<QPushButton *>("Command8")->click();
    // Twice: right after opening, while the text cursor still blinks, and once the cursor
    // has stopped blinking for want of input (after 10 s), as a window left alone is.
    QTimer::singleShot(1000, [&] {
        measure("idle with the port open, from the start", [&] {
            QTimer::singleShot(qMax(0, 11 - 1 - seconds) * 1000, [&] {
                measure("idle with the port open, cursor no longer blinking", [] { QCoreApplication::exit(0); });
            });
        });
    });
    return QApplication::exec();
}
