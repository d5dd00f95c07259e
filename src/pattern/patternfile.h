#pragma once

#include "patternops.h"

#include <QString>

namespace ledterm {

// A pattern file: a comment line, then the eight column bytes as the "čísla" line.
// Returns why it could not be written, or an empty string.
QString savePatternFile(const QString &path, const Pattern &p);
// Reads whatever readPattern reads; a file that cannot be read says why.
PatternReading loadPatternFile(const QString &path);

// A pattern file is a few dozen bytes; anything far larger is not one.
inline constexpr qint64 patternFileMaxBytes = 64 * 1024;

} // namespace ledterm
