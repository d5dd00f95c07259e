#include "app/terminal.h"
#include "serial/qserialcomlink.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("led-matrix-terminal"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/led-matrix-terminal.ico")));

    ledterm::QSerialComLink link;
    ledterm::Terminal terminal(link);
    terminal.show();
    return QApplication::exec();
}
