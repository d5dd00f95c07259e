#include "words/commandlinewords.h"

#include <QCommandLineParser>

namespace ledterm {
namespace {

// An option as the user wrote it: a single dash too is a long option here.
QString typedOption(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments.mid(1)) {
        const QString bare = argument.section(u'=', 0, 0);
        if (bare.startsWith(u'-') && QStringView(bare).mid(bare.startsWith(QStringLiteral("--")) ? 2 : 1) == name)
            return bare;
    }
    return QStringLiteral("--") + name;
}

} // namespace

QString parseProblem(const QCommandLineParser &parser, const QStringList &arguments)
{
    if (!parser.unknownOptionNames().isEmpty())
        return QStringLiteral("neznámá volba „%1“").arg(typedOption(arguments, parser.unknownOptionNames().first()));
    // "Missing value after '--port'." or "Unexpected value after '--open'.", in English or
    // in a translation of Qt's: the option as typed is between the quotes.
    const QString error = parser.errorText();
    const qsizetype open = error.indexOf(u'\'');
    if (open < 0)
        return error;
    const QString option = error.mid(open + 1, error.lastIndexOf(u'\'') - open - 1);
    for (const QString &argument : arguments.mid(1)) {
        if (argument.startsWith(option + u'='))
            return QStringLiteral("%1 nebere hodnotu").arg(option);
    }
    return QStringLiteral("za %1 chybí hodnota").arg(option);
}

QString helpPointer(const QString &programName)
{
    return QStringLiteral("Všechny tvary a volby vypíše „%1 --help“.").arg(programName);
}

QString czechHelp(const QCommandLineParser &parser, const QString &usage)
{
    QString text = parser.helpText();
    text.replace(0, text.indexOf(u'\n'), usage);
    text.replace(QStringLiteral("\nOptions:\n"), QStringLiteral("\nVolby:\n"));
    return text;
}

} // namespace ledterm
