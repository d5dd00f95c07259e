#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace ledterm {

// What both programs say of their command lines, in one style: a mistake is one line
// ("led-matrix-terminal: neznámá volba „--prot“") and where the rest is, in Czech,
// whatever English Qt's parser has for it.

// The parser's own complaint after parse() failed, in Czech.
QString parseProblem(const QCommandLineParser &parser, const QStringList &arguments);

// The line after a mistake: where every form and option is told.
QString helpPointer(const QString &programName);

// Qt's help text with the usage lines given in place of its "Usage: … [options]" line
// and its English "Options:" heading in Czech.
QString czechHelp(const QCommandLineParser &parser, const QString &usage);

} // namespace ledterm
