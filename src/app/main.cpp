#include "app/assembly.h"
#include "app/closeonsignal.h"
#include "cli/commandline.h"
#include "cli/console.h"
#include "app/czechlocale.h"
#include "app/demoemulator.h"
#include "app/demorestart.h"
#include "window/port/portsession.h"
#include "app/displaycheck.h"
#include "cli/exportrun.h"
#include "cli/headlessrun.h"
#include "app/qttranslations.h"
#include "app/startfolder.h"
#include "gate/pause.h"
#include "module/chosencomlink.h"
#include "module/virtualcomlink.h"
#include "serial/systemcomlink.h"
#include "files/openedsettings.h"
#include "window/secondwindow.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    ledterm::nameProgram();
    ledterm::useCzechLocale();
    // Read before the application object exists: help, version and errors need no display.
    const ledterm::CommandLine commandLine = ledterm::parseCommandLine(argc, argv);
    ledterm::prepareConsole(commandLine.action != ledterm::CommandLine::Action::Run);
    if (const std::optional<int> status = ledterm::answerWithoutRunning(commandLine))
        return *status;
    // Decided here, before any application object: a run without a window never touches
    // a display or loads a platform plugin.
    if (commandLine.action == ledterm::CommandLine::Action::Headless) {
        ledterm::execWindowlessRunner(argv);
        return ledterm::runWithoutWindow(argc, argv, commandLine);
    }
    if (commandLine.action == ledterm::CommandLine::Action::Export)
        return ledterm::runExport(argc, argv, commandLine);

    if (const QString why = ledterm::noDisplayReason(argc, argv); !why.isEmpty()) {
        std::fputs(qPrintable(QCoreApplication::applicationName() + QStringLiteral(": ") + why + u'\n'), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    ledterm::leaveProgramFolder();
    ledterm::useCzechFileDialogs(app);
    if (!ledterm::installQtCzech(app))
        std::fputs("led-matrix-terminal: chybí české překlady Qt (qtbase_cs, balíček qt6-translations-l10n), jeho "
                   "dialogy budou anglicky\n",
                   stderr);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.ledterm.ledmatrixterminal"));
    QApplication::setWindowIcon(ledterm::Terminal::icon());

    // Made before the window, so that it ends after the window has closed its port.
    std::unique_ptr<ledterm::DemoEmulator> demo;
    QString settingsText = commandLine.settingsText;
    // Where the system has no pseudo-terminals for the emulator, the demo is the virtual
    // module inside the program.
    const bool demoOnModule = commandLine.demo && !ledterm::DemoEmulator::possible();
    if (demoOnModule) {
        settingsText = QString::fromLatin1(ledterm::virtualModulePort) + QStringLiteral(":2400,N,8,1");
    } else if (commandLine.demo) {
        demo = std::make_unique<ledterm::DemoEmulator>();
    }

    ledterm::SystemComLink serial{ledterm::pauseHandler};
    ledterm::VirtualComLink module{ledterm::pauseHandler};
    ledterm::ChosenComLink link{serial, module};
    ledterm::Assembly assembly(link);
    assembly.addVirtualModule(module);
    ledterm::Terminal &terminal = assembly.window();
    ledterm::CloseOnSignal closeOnSignal(&terminal);
    const QRect mainFrame = ledterm::putMainWindow(&terminal, ledterm::Terminal::designedPosition());
    if (demo) {
        // Side by side from the start, and no second window of ours over the emulator's. The
        // place is told by Qt's own option on X11; elsewhere (offscreen, text) it has none.
        const QScreen *screen = terminal.screen();
        if (screen && QGuiApplication::platformName() == u"xcb")
            demo->setWindowPlace(ledterm::placeEmulator(screen->availableGeometry(), mainFrame));
        QString why;
        if (!demo->start(&why)) {
            std::fputs(qPrintable(QCoreApplication::applicationName() + QStringLiteral(": --demo: ") + why + u'\n'),
                       stderr);
            return 1;
        }
        settingsText = demo->settingsText();
    }
    if (!settingsText.isNull())
        terminal.controls().settings->setText(settingsText);
    // The demo's line ends with it: the next start still suggests the user's own port first.
    if (demo) {
        assembly.port().setUnremembered(demo->device());
        new ledterm::DemoRestart(*demo, assembly.port(), terminal.notice(), &terminal);
    } else if (demoOnModule)
        assembly.port().setUnremembered(QString::fromLatin1(ledterm::virtualModulePort));
    terminal.show();
    // A click of "OTEVŘÍT COM" once the window is up, through the same handler as the user's.
    if (commandLine.open || commandLine.demo)
        QMetaObject::invokeMethod(terminal.controls().openPort, &QPushButton::click, Qt::QueuedConnection);
    return QApplication::exec();
}
