#pragma once

#include "fileproblem.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ledterm {

struct FileReading {
    QByteArray bytes;
    std::optional<FileProblem> problem; // set when bytes holds nothing read
};

// Reads a whole regular file of at most maxBytes. Anything else (a FIFO, a device, a
// folder) is refused without waiting on it, and so is a larger file, unread.
FileReading readRegularFile(const QString &path, qint64 maxBytes);
// Reads standard input to its end, at most maxBytes; waits for it, as a pipe is meant to.
FileReading readStandardInput(qint64 maxBytes);

} // namespace ledterm
