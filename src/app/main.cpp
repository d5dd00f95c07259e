#include "app/assembly.h"
#include "app/closeonsignal.h"
#include "app/commandline.h"
#include "app/qttranslations.h"
#include "gate/pause.h"
#include "serial/qserialcomlink.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("led-matrix-terminal"));
    QApplication::setApplicationVersion(QStringLiteral(LEDTERM_VERSION));
    // Read before the application object exists: help, version and errors need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ledterm::CommandLine commandLine = ledterm::parseCommandLine(arguments);
    switch (commandLine.action) {
    case ledterm::CommandLine::Action::Run: break;
    case ledterm::CommandLine::Action::ShowHelp:
    case ledterm::CommandLine::Action::ShowVersion:
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        return 0;
    case ledterm::CommandLine::Action::Fail:
        std::fputs(commandLine.output.toLocal8Bit().constData(), stderr);
        return 2;
    }

    QApplication app(argc, argv);
    if (!ledterm::installQtCzech(app))
        std::fputs("led-matrix-terminal: chybí české překlady Qt (qtbase_cs, balíček qt6-translations-l10n), jeho dialogy budou anglicky\n", stderr);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.ledterm.ledmatrixterminal"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/led-matrix-terminal.ico")));

    ledterm::QSerialComLink link{ledterm::pauseHandler};
    ledterm::Assembly assembly(link);
    ledterm::Terminal &terminal = assembly.window();
    ledterm::CloseOnSignal closeOnSignal(&terminal);
    if (!commandLine.settingsText.isNull())
        terminal.controls().settings->setText(commandLine.settingsText);
    terminal.show();
    // A click of "OTEVŘÍT COM" once the window is up, through the same handler as the user's.
    if (commandLine.open)
        QMetaObject::invokeMethod(terminal.controls().openPort, &QPushButton::click,
                                  Qt::QueuedConnection);
    return QApplication::exec();
}
