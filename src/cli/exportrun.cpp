/*
 * Turns one input into code on standard output in a straight line: read the frames, pick the
 * orientation, generate the text, write it. A stage that fails puts its reason on standard error
 * and ends the run with 1, so messages never mix into the printed code.
 */
#include "cli/exportrun.h"

#include "cli/showinput.h"
#include "files/settingsstore.h"
#include "show/orientationsetting.h"

#include <QCoreApplication>

#include <cstdio>

namespace ledterm {

int runExport(int &argc, char **argv, const CommandLine &commandLine)
{
    // For the settings store's place, where the remembered orientation is.
    QCoreApplication app(argc, argv);
    // Reads the way the window remembered, and writes nothing.
    readSettingsOnly();
    const auto say = [](const QString &line) {
        std::fputs(qPrintable(QCoreApplication::applicationName() + QStringLiteral(": ") + line + u'\n'), stderr);
    };
    const ExportInput input = readExportInput(commandLine.showing, commandLine.input, commandLine.scroll,
                                              commandLine.fontFile);
    const QString name = commandLine.showing == Showing::Text ? QStringLiteral("--text")
                         : commandLine.input == u"-"          ? QStringLiteral("standardní vstup")
                                                              : commandLine.input;
    // No frames means the reading failed; returning here also keeps the front() below valid.
    if (input.read.frames.empty()) {
        say(name + QStringLiteral(": ") + input.read.error);
        return 1;
    }
    for (const QString &note : input.read.notes)
        say(note);
    // An orientation from the command line wins; the remembered one is looked up only without it.
    const ModuleWay way = commandLine.orientation ? *commandLine.orientation : OrientationSetting(Remember::No).way();
    const AnimationExport code = input.still
                                     ? patternAsCode(commandLine.exportFormat, input.read.frames.front().columns, way)
                                     : framesAsCode(commandLine.exportFormat, input.read.frames, way);
    if (!code.error.isEmpty()) {
        say(name + QStringLiteral(": ") + code.error);
        return 1;
    }
    const QByteArray bytes = code.text.toUtf8();
    // fwrite may do no more than fill stdio's buffer, so a full disk can first show at fflush; 0
    // is returned only after both succeed.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        || std::fflush(stdout) != 0) {
        say(QStringLiteral("standardní výstup nelze zapsat"));
        return 1;
    }
    return 0;
}

} // namespace ledterm
