#include "app/closeonsignal.h"
#include "app/terminal.h"
#include "serial/qserialcomlink.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("led-matrix-terminal"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.ledterm.ledmatrixterminal"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/led-matrix-terminal.ico")));

    ledterm::QSerialComLink link;
    ledterm::Terminal terminal(link);
    ledterm::CloseOnSignal closeOnSignal(&terminal);
    terminal.show();
    return QApplication::exec();
}
