#pragma once

#include "files/fileproblem.h"

#include <QString>

#include <optional>

namespace ledterm {

// Writes text as UTF-8 to a file, replacing it whole or leaving it as it was; why not,
// if it could not.
std::optional<FileProblem> saveTextFile(const QString &path, const QString &text);

} // namespace ledterm
