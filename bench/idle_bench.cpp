// CPU time the window uses with a port open and nothing arriving.
// Usage: idle_bench [seconds, default 20]
#include "app/terminal.h"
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
    ledterm::test::PtyPair pty;
    ledterm::QSerialComLink link;
    ledterm::Terminal window(link);
    window.show();
    window.findChild<QLineEdit *>("Text1")->setText(pty.settingsText());
    window.findChild<QPushButton *>("Command8")->click();
    QTimer::singleShot(1000, [&] {
        const double before = ledterm::bench::cpuSeconds();
        QTimer::singleShot(seconds * 1000, [&, before] {
            const double used = ledterm::bench::cpuSeconds() - before;
            std::printf("idle with the port open: %.1f ms CPU in %d s (%.1f ms per 20 s)\n", used * 1000, seconds,
                        used * 1000 * 20 / seconds);
            QCoreApplication::exit(0);
        });
    });
    return QApplication::exec();
}
