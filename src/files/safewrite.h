#pragma once

#include "fileproblem.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace ledterm {

// Replaces the file at path with bytes, whole, or leaves it exactly as it was and says why.
// Success is only reported once the new content is on disk under a temporary name and
// has been read back; then it takes the old file's place by rename. A link is followed:
// the file it points at is replaced.
std::optional<FileProblem> writeFileWhole(const QString &path, QByteArrayView bytes);

} // namespace ledterm
