#pragma once

#include <QFileDevice>
#include <QString>

namespace ledterm {

// Which way a file was being used: a missing name means a missing file when reading it,
// and a missing folder when creating it.
enum class FileAccess { Reading, Writing };

// Why a file could not be read or written: a kind the program can act on, the user's
// words for it in Czech, and the system's own text, kept apart for a tooltip.
struct FileProblem {
    enum class Kind {
        NoSpace,
        QuotaExceeded,
        AccessDenied,
        ReadOnly,
        NoFolder,
        NoFile,
        IsFolder,
        NotRegular,
        TooLarge,
        NameTooLong,
        TooManyLinks,
        Busy,
        DiskError,
        TooManyOpen,
        NoMemory,
        Incomplete,
        Other,
    };

    Kind kind = Kind::Other;
    QString detail; // the system's text, may be empty

    // The reason in the user's words, e.g. "na disku není místo".
    QString reason() const;
};

QString fileProblemReason(FileProblem::Kind kind);

// The problem an errno value names; the detail is the system's text for it.
FileProblem fileProblemFromErrno(int error, FileAccess access);
// Where only Qt's error is known (the portable fallback).
FileProblem fileProblemFromQt(QFileDevice::FileError error, const QString &errorString);

} // namespace ledterm
