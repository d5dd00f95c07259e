// Makes the README's pictures of what the animation window saves and of the text dialog:
// a running text in the narrow font saved by "Uložit jako GIF…" (export.gif), a heartbeat's
// strip by "Uložit jako PNG…" as one sheet (export-sheet.png), and the "Text…" dialog with
// the narrow font chosen (textdialog.png), and the grid drawing a rectangle over the previous
// frame shown faintly (drawing.png). Run by tools/make-pictures.sh on a display of its own:
// export-picture DIR
#include "app/assembly.h"
#include "window/anim/animationcontroller.h"
#include "window/anim/animationwindow.h"
#include "window/anim/scrolltextdialog.h"
#include "window/grid/celltints.h"
#include "window/grid/gridmenu.h"
#include "window/terminal.h"
#include "pattern/shapes.h"
#include "noport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QThread>
#include <QTimer>

using namespace ledterm;

namespace {

// The pictures are made and written off the window's thread: each waits for the one before.
void waitForExport(const AnimationWindow *w)
{
    while (w->busy()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: export-picture DIR");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    NoPort link;
    Assembly assembly(link);
    AnimationController &anim = assembly.animation();
    anim.openWindow();
    AnimationWindow *w = anim.window();
    QString target;
    w->setPictureChooser([&](QWidget *, const QString &, const QString &, const QString &) { return target; });

    ScrollTextDialog *dialog = w->textDialog();
    dialog->textLine()->setText(QStringLiteral("Ahoj, kůň!"));
    QComboBox *font = dialog->findChild<QComboBox *>("scrollFont");
    font->setCurrentIndex(font->findData(int(Typeface::Narrow)));
    dialog->findChild<QComboBox *>("scrollPlacement")->setCurrentIndex(1);
    dialog->move(0, 0);
    dialog->show();
    QTimer::singleShot(500, dialog, [&] {
        dialog->grab().save(dir.filePath(QStringLiteral("textdialog.png")));
        dialog->accept();
        target = dir.filePath(QStringLiteral("export.gif"));
        w->saveGif();
        waitForExport(w);

        const Pattern heart{0x0C, 0x1E, 0x3E, 0x7C, 0x7C, 0x3E, 0x1E, 0x0C};
        const Pattern beat{0x0C, 0x1E, 0x1C, 0x7C, 0x7C, 0x1C, 0x1E, 0x0C};
        const Pattern small{0x00, 0x00, 0x1C, 0x38, 0x38, 0x1C, 0x00, 0x00};
        anim.document().edit(QStringLiteral("picture"), [&](Animation &a) {
            return a.replaceAll({{heart, 400}, {beat, 200}, {small, 200}, {beat, 200}});
        });
        target = dir.filePath(QStringLiteral("export-sheet.png"));
        w->savePng(true);
        waitForExport(w);
        qInfo("%s", qPrintable(w->message()));

        // The heart's beat drawn over the heart, the previous frame; a rectangle on its way.
        w->findChild<QCheckBox *>("previousFrame")->setChecked(true);
        anim.document().select(1);
        Terminal &window = assembly.window();
        window.move(0, 0);
        window.show();
        assembly.grid().tints().set(CellTints::Layer::Shape, rectangleCells({5, 5}, {7, 7}, false));
        QTimer::singleShot(500, &window, [&] {
            window.grab().save(dir.filePath(QStringLiteral("drawing.png")));
            QCoreApplication::exit(0);
        });
    });
    return QApplication::exec();
}
