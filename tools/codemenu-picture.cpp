// Shows the window with a heart in the pattern grid, the grid's menu open on a cell and its
// "Kopírovat jako" open beside it with the forms of code for the boards, and saves the screen
// around them as a PNG for the README. Run by tools/make-pictures.sh on a display of its
// own: codemenu-picture OUT.png
#include "window/grid/gridmenu.h"
#include "app/assembly.h"
#include "app/qttranslations.h"
#include "window/terminal.h"
#include "noport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QScreen>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: codemenu-picture OUT.png");
        return 2;
    }
    ledterm::installQtCzech(app);
    NoPort link;
    ledterm::Assembly assembly(link);
    ledterm::Terminal &window = assembly.window();
    window.move(0, 0);
    const char *heart[] = {".##..##.", "########", "########", "########",
                           ".######.", "..####..", "...##...", "........"};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (heart[r][c] == '#')
                window.findChild<QCheckBox *>(QStringLiteral("Check%1").arg(8 * c + r + 1))->setChecked(true);
    window.show();
    QMenu *menu = window.findChild<ledterm::GridMenu *>()->menu();
    QMenu *copy = window.findChild<QMenu *>(QStringLiteral("CopyMenu"));
    QTimer::singleShot(500, &window, [&] {
        const QWidget *cell = window.findChild<QWidget *>(QStringLiteral("Check20")); // column 3, row 4
        menu->popup(cell->mapToGlobal(cell->rect().center()));
        QTimer::singleShot(300, &window, [&] {
            menu->setActiveAction(copy->menuAction());
            const QRect item = menu->actionGeometry(copy->menuAction());
            copy->popup(menu->mapToGlobal(item.topRight()));
            QTimer::singleShot(500, &window, [&] {
                const QRect area =
                    window.frameGeometry().united(menu->geometry()).united(copy->geometry()).adjusted(0, 0, 8, 8);
                QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(QString::fromLocal8Bit(argv[1]));
                QCoreApplication::exit(0);
            });
        });
    });
    return QApplication::exec();
}
