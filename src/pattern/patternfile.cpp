/*
 * Keeps a pattern as one line of decimal numbers under a comment line, and loads it with the same
 * parser that reads typed text, so a file edited by hand into hex or binary also loads.
 */
#include "patternfile.h"

#include "files/saferead.h"
#include "files/safewrite.h"

namespace ledterm {

std::optional<FileProblem> savePatternFile(const QString &path, const Pattern &p)
{
    // The leading # makes readPattern() skip this line.
    const QString text = QStringLiteral("# Obrazec LED matice 8x8: sloupce 1 až 8, bit r - 1 je řádek r\n")
                         + asNumbers(p) + u'\n';
    return writeFileWhole(path, text.toUtf8());
}

PatternReading loadPatternFile(const QString &path)
{
    const FileReading file = readRegularFile(path, patternFileMaxBytes);
    if (file.problem && file.problem->kind == FileProblem::Kind::TooLarge)
        return {std::nullopt, QStringLiteral("soubor je na obrazec příliš velký"), file.problem->detail};
    if (file.problem)
        return {std::nullopt, QStringLiteral("soubor nelze přečíst: ") + file.problem->reason(), file.problem->detail};
    return readPattern(QString::fromUtf8(file.bytes));
}

} // namespace ledterm
