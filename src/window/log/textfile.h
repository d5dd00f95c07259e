#pragma once

#include <QString>

#include <optional>

namespace ledterm {

// Writes text as UTF-8 to a file, replacing it whole or leaving it as it was; the
// system's words for what went wrong, if anything did.
std::optional<QString> saveTextFile(const QString &path, const QString &text);

} // namespace ledterm
