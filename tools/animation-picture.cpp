// Plays a running text on the emulator and saves the screen, the animation window beside
// the emulator's, as a PNG for the README. Run by tools/make-pictures.sh on Xvfb, with the
// emulator already listening: animation-picture SETTINGS-TEXT OUT.png
#include "app/assembly.h"
#include "gate/pause.h"
#include "serial/qserialcomlink.h"
#include "window/anim/animationcontroller.h"
#include "window/anim/scrolltextdialog.h"
#include "window/terminal.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace ledterm;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        qWarning("usage: animation-picture SETTINGS-TEXT OUT.png");
        return 2;
    }
    // Declared before the assembly that is built on it, so on the way out of main the link is
    // destroyed last.
    QSerialComLink link{pauseHandler};
    Assembly assembly(link);
    Terminal &window = assembly.window();
    window.move(0, 0);
    window.show();

    // This and the nested steps run from the event loop started at the end of main; the waits let
    // the windows appear and the text get going.
    QTimer::singleShot(500, &window, [&] {
        // Controls are found by object name and type, so one renamed in the window must be renamed
        // here as well.
        window.findChild<QLineEdit *>("Text1")->setText(QString::fromLocal8Bit(argv[1]));
        window.findChild<QPushButton *>("Command8")->click();
        window.findChild<QAction *>("prepareDisplay")->trigger();
        assembly.pace().setMs(20);
        AnimationController &anim = assembly.animation();
        anim.openWindow();
        AnimationWindow *w = anim.window();
        w->move(0, window.frameGeometry().bottom() + 40);
        w->resize(1000, w->sizeHint().height());
        ScrollTextDialog *dialog = w->textDialog();
        dialog->textLine()->setText(QStringLiteral("Příliš žluťoučký kůň"));
        dialog->findChild<QObject *>("scrollPlacement")->setProperty("currentIndex", 1);
        dialog->accept();
        anim.document().select(30);
        // w is copied because the outer lambda's locals are gone when this timer fires; window and
        // argv belong to main, which is still in exec().
        QTimer::singleShot(300, &window, [&, w] {
            w->findChild<QPushButton *>("play")->click();
            QTimer::singleShot(2600, &window, [&] {
                // Window id 0 grabs from the screen itself, so the emulator's window is caught
                // too.
                QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1024, 700).save(QString::fromLocal8Bit(argv[2]));
                QCoreApplication::exit(0);
            });
        });
    });
    return QApplication::exec();
}
