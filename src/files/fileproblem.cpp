/*
 * Sorts errors from the system or from Qt into one set of kinds, and gives each kind its Czech
 * wording. The wording depends on the kind alone, while the system's own text travels beside it in
 * detail. The POSIX read and write paths come in through errno, the portable ones through Qt's
 * coarser error classes.
 */
#include "fileproblem.h"

#include <QtGlobal>

#include <cerrno>

namespace ledterm {

QString FileProblem::reason() const
{
    return fileProblemReason(kind);
}

QString fileProblemReason(FileProblem::Kind kind)
{
    using K = FileProblem::Kind;
    // The switch has no default, so a compiler can warn when a new kind lacks its wording; Other
    // leaves it for the general text at the end.
    switch (kind) {
    case K::NoSpace: return QStringLiteral("na disku není místo");
    case K::QuotaExceeded: return QStringLiteral("vyčerpána kvóta místa na disku");
    case K::AccessDenied: return QStringLiteral("přístup odepřen");
    case K::ReadOnly: return QStringLiteral("disk je jen pro čtení");
    case K::NoFolder: return QStringLiteral("složka neexistuje");
    case K::NoFile: return QStringLiteral("soubor neexistuje");
    case K::IsFolder: return QStringLiteral("je to složka, ne soubor");
    case K::NotRegular: return QStringLiteral("není to obyčejný soubor");
    case K::TooLarge: return QStringLiteral("soubor je příliš velký");
    case K::NameTooLong: return QStringLiteral("název souboru je příliš dlouhý");
    case K::TooManyLinks: return QStringLiteral("v cestě je příliš mnoho symbolických odkazů");
    case K::Busy: return QStringLiteral("soubor je právě používán");
    case K::DiskError: return QStringLiteral("chyba disku při čtení nebo zápisu");
    case K::TooManyOpen: return QStringLiteral("příliš mnoho otevřených souborů");
    case K::NoMemory: return QStringLiteral("nedostatek paměti");
    // No errno leads here: the writing code sets this kind itself when a write takes no bytes or
    // the data read back differs in size or content.
    case K::Incomplete: return QStringLiteral("soubor se nezapsal celý");
    case K::Other: break;
    }
    return QStringLiteral("nečekaná chyba systému");
}

FileProblem fileProblemFromErrno(int error, FileAccess access)
{
    using K = FileProblem::Kind;
    // The lambda lets each case return just a kind, so the system's text is attached in one place
    // below.
    const auto kind = [&] {
        switch (error) {
        case ENOSPC: return K::NoSpace;
#ifdef EDQUOT
        // Guarded because not every platform defines this code.
        case EDQUOT: return K::QuotaExceeded;
#endif
        case EACCES:
        case EPERM: return K::AccessDenied;
        case EROFS: return K::ReadOnly;
        // The last name is the file when reading it; when creating one, only a folder
        // on the way can be missing.
        case ENOENT: return access == FileAccess::Reading ? K::NoFile : K::NoFolder;
        // A part of the path that should be a folder is something else, which means the same
        // whether reading or writing.
        case ENOTDIR: return K::NoFolder;
        case EISDIR: return K::IsFolder;
        // A FIFO with no reader, or a device file whose device is gone.
        case ENXIO:
        case ENODEV: return K::NotRegular;
        case EFBIG:
        // The readers also set this kind themselves, without an errno, when a file passes their
        // own maxBytes.
        case EOVERFLOW: return K::TooLarge;
        case ENAMETOOLONG: return K::NameTooLong;
        case ELOOP: return K::TooManyLinks;
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return K::Busy;
        case EIO: return K::DiskError;
        case EMFILE:
        case ENFILE: return K::TooManyOpen;
        case ENOMEM: return K::NoMemory;
        default: return K::Other;
        }
    }();
    // The text is looked up from the error passed in, not from errno, which a later call may have
    // changed.
    return {kind, qt_error_string(error)};
}

FileProblem fileProblemFromQt(QFileDevice::FileError error, const QString &errorString)
{
    using K = FileProblem::Kind;
    switch (error) {
    // Qt's name for a write that a full disk refused.
    case QFileDevice::ResourceError: return {K::NoSpace, errorString};
    case QFileDevice::PermissionsError: return {K::AccessDenied, errorString};
    // Other is also a signal: on the portable write path problemOf then asks the disk whether it
    // is read-only or full, and narrows the kind.
    default: return {K::Other, errorString};
    }
}

} // namespace ledterm
