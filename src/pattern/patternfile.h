#pragma once

#include "patternops.h"

#include "files/fileproblem.h"

#include <QString>

#include <optional>

namespace ledterm {

// A pattern file: a comment line, then the eight column bytes as the "čísla" line.
// Returns why it could not be written, if it could not; the old file is then as it was.
std::optional<FileProblem> savePatternFile(const QString &path, const Pattern &p);
// Reads whatever readPattern reads; a file that cannot be read, or is not a regular file,
// says why at once.
PatternReading loadPatternFile(const QString &path);

// A pattern file is a few dozen bytes; anything far larger is not one.
inline constexpr qint64 patternFileMaxBytes = 64 * 1024;

} // namespace ledterm
