/*
 * Encodes text as UTF-8 and leaves writing and failures to writeFileWhole().
 */
#include "window/log/textfile.h"

#include "files/safewrite.h"

namespace ledterm {

std::optional<FileProblem> saveTextFile(const QString &path, const QString &text)
{
    return writeFileWhole(path, text.toUtf8());
}

} // namespace ledterm
