// Shows the module orientation wizard with the way "otočeno o 90° doprava" chosen and saves
// it as a PNG for the README. Run by tools/make-pictures.sh on a display of its own:
// orientation-picture OUT.png
#include "app/assembly.h"
#include "serial/comlink.h"
#include "window/grid/gridmenu.h"
#include "window/grid/orientationwizard.h"
#include "noport.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: orientation-picture OUT.png");
        return 2;
    }
    NoPort link;
    ledterm::Assembly assembly(link);
    const ledterm::ModuleWay before = assembly.orientation().way();
    assembly.orientation().setWay(ledterm::ModuleWay::Cw90);
    ledterm::OrientationWizard *wizard = assembly.grid().orientationWizard();
    wizard->move(0, 0);
    wizard->show();
    QTimer::singleShot(500, wizard, [&] {
        wizard->grab().save(QString::fromLocal8Bit(argv[1]));
        assembly.orientation().setWay(before); // the user's own choice stays
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
