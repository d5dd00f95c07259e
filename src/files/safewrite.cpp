#include "safewrite.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDir>
#include <QSaveFile>
#include <QStorageInfo>
#endif

namespace ledterm {
namespace {

#ifdef Q_OS_UNIX

// QSaveFile is not used here: on a full disk Qt 6.4's commit() returns true after its own
// flush failed, and the old file is replaced by an empty one.

std::optional<FileProblem> fromErrno()
{
    return fileProblemFromErrno(errno, FileAccess::Writing);
}

std::optional<FileProblem> writeAll(int fd, QByteArrayView bytes)
{
    const char *at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fromErrno();
        if (n == 0)
            return FileProblem{FileProblem::Kind::Incomplete, {}};
        at += n;
        left -= n;
    }
    return std::nullopt;
}

// What the disk now holds under the temporary name, compared with what was meant.
std::optional<FileProblem> readBack(int fd, QByteArrayView bytes)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return fromErrno();
    if (qint64(info.st_size) != qint64(bytes.size()))
        return FileProblem{FileProblem::Kind::Incomplete, {}};
    char chunk[16 * 1024];
    qsizetype done = 0;
    while (done < bytes.size()) {
        const size_t want = size_t(qMin<qsizetype>(qsizetype(sizeof chunk), bytes.size() - done));
        const ssize_t n = ::pread(fd, chunk, want, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fromErrno();
        if (n == 0 || std::memcmp(chunk, bytes.data() + done, size_t(n)) != 0)
            return FileProblem{FileProblem::Kind::Incomplete, {}};
        done += n;
    }
    return std::nullopt;
}

// A fresh file beside the target, so that the rename stays on one file system; open for
// reading too, to be read back. Created with 0666 so the umask gives it the mode a new
// file would have had.
int createBeside(const QString &target, QByteArray &tempName)
{
    const QFileInfo info(target);
    const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = QFile::encodeName(stem + QString::number(QRandomGenerator::global()->generate(), 36)
                                     + QStringLiteral(".tmp"));
        const int fd = ::open(tempName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::optional<FileProblem> writePosix(const QString &path, QByteArrayView bytes)
{
    QString target = path;
    if (const QFileInfo link(path); link.isSymLink())
        target = link.exists() ? link.canonicalFilePath() : link.symLinkTarget();
    const QByteArray local = QFile::encodeName(target);

    // Only a regular file is replaced: renaming over a FIFO or a device would take its
    // place in the folder, not write to it.
    struct stat old { };
    const bool existed = ::stat(local.constData(), &old) == 0;
    if (!existed && errno != ENOENT)
        return fromErrno();
    if (existed && S_ISDIR(old.st_mode))
        return FileProblem{FileProblem::Kind::IsFolder, {}};
    if (existed && !S_ISREG(old.st_mode))
        return FileProblem{FileProblem::Kind::NotRegular, {}};
    if (QFileInfo(target).fileName().isEmpty())
        return FileProblem{FileProblem::Kind::NoFile, {}};

    QByteArray tempName;
    int fd;
    do
        fd = createBeside(target, tempName);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fromErrno();
    // The old file's permissions carry over; a failure here loses nothing written.
    if (existed)
        (void)::fchmod(fd, old.st_mode & 07777);

    std::optional<FileProblem> problem = writeAll(fd, bytes);
    if (!problem && ::fsync(fd) != 0)
        problem = fromErrno();
    if (!problem)
        problem = readBack(fd, bytes);
    // close() is checked too: some file systems report a failed write only there.
    if (::close(fd) != 0 && !problem)
        problem = fromErrno();
    if (!problem && ::rename(tempName.constData(), local.constData()) != 0)
        problem = fromErrno();
    if (problem) {
        ::unlink(tempName.constData());
        return problem;
    }

    // The rename itself reaches the disk with the folder; the new file is in place by
    // now, so a folder that cannot be synced is not a failed save.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

#else

// Qt's error classes are coarse (a full disk may come as a plain WriteError): the disk
// itself is asked what is wrong with it.
FileProblem problemOf(const QSaveFile &file, const QString &folder, qint64 needed)
{
    FileProblem problem = fileProblemFromQt(file.error(), file.errorString());
    const QStorageInfo disk(folder);
    if (problem.kind == FileProblem::Kind::Other && disk.isValid()) {
        if (disk.isReadOnly())
            problem.kind = FileProblem::Kind::ReadOnly;
        else if (disk.bytesAvailable() < needed + 4096)
            problem.kind = FileProblem::Kind::NoSpace;
    }
    return problem;
}

// Without POSIX calls: QSaveFile, with each step checked, flush() included, which is where
// a buffered write on a full disk fails.
std::optional<FileProblem> writePortable(const QString &path, QByteArrayView bytes)
{
    const QFileInfo info(path);
    if (info.isDir())
        return FileProblem{FileProblem::Kind::IsFolder, {}};
    if (info.exists() && !info.isFile())
        return FileProblem{FileProblem::Kind::NotRegular, {}};
    if (!info.absoluteDir().exists())
        return FileProblem{FileProblem::Kind::NoFolder, {}};
    const QString folder = info.absolutePath();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return problemOf(file, folder, bytes.size());
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush() || file.size() != bytes.size()
        || file.error() != QFileDevice::NoError) {
        FileProblem problem = problemOf(file, folder, bytes.size());
        file.cancelWriting();
        return problem;
    }
    if (!file.commit())
        return problemOf(file, folder, bytes.size());
    return std::nullopt;
}

#endif

} // namespace

std::optional<FileProblem> writeFileWhole(const QString &path, QByteArrayView bytes)
{
#ifdef Q_OS_UNIX
    return writePosix(path, bytes);
#else
    return writePortable(path, bytes);
#endif
}

} // namespace ledterm
