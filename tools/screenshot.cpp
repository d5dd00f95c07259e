// Draws the window offscreen with a heart in the pattern grid and saves it as a PNG, for
// the README. Usage: terminal-screenshot OUT.png
#include "app/assembly.h"
#include "window/terminal.h"
#include "serial/comlink.h"
#include "noport.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: terminal-screenshot OUT.png");
        return 2;
    }
    NoPort link;
    ledterm::Assembly assembly(link);
    ledterm::Terminal &window = assembly.window();
    const char *heart[] = {".##..##.", "########", "########", "########",
                           ".######.", "..####..", "...##...", "........"};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (heart[r][c] == '#')
                window.findChild<QCheckBox *>(QStringLiteral("Check%1").arg(8 * c + r + 1))->setChecked(true);
    window.show();
    // Two ticks, so that the column boxes show the pattern's bytes.
    QTimer::singleShot(250, &app,
                       [&] { QCoreApplication::exit(window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1); });
    return QApplication::exec();
}
