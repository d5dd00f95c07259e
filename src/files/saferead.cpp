#include "saferead.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDir>
#include <QFileInfo>
#endif

namespace ledterm {
namespace {

FileReading failed(FileProblem problem)
{
    return {{}, std::move(problem)};
}

#ifdef Q_OS_UNIX

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads to the end, at most maxBytes, room made for expected bytes at first. One byte over
// the bound tells a stream that is too long, or a file that grew since it was measured.
FileReading readToEnd(int fd, qint64 maxBytes, qint64 expected)
{
    QByteArray bytes(qsizetype(qMin<qint64>(maxBytes + 1, expected + 1)), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes)
                return failed({FileProblem::Kind::TooLarge, {}});
            bytes.resize(qMin<qsizetype>(qsizetype(maxBytes) + 1, got * 2 + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(fileProblemFromErrno(errno, FileAccess::Reading));
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes)
        return failed({FileProblem::Kind::TooLarge, {}});
    bytes.truncate(got);
    return {bytes, std::nullopt};
}

FileReading readPosix(const QString &path, qint64 maxBytes)
{
    // O_NONBLOCK so that a FIFO or a device cannot hold the open until someone writes;
    // the check for a regular file is then made on the opened descriptor, not on the
    // name, so nothing can be swapped in between.
    const QByteArray local = QFile::encodeName(path);
    int fd;
    do
        fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failed(fileProblemFromErrno(errno, FileAccess::Reading));
    const Descriptor file(fd);

    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return failed(fileProblemFromErrno(errno, FileAccess::Reading));
    if (S_ISDIR(info.st_mode))
        return failed({FileProblem::Kind::IsFolder, qt_error_string(EISDIR)});
    if (!S_ISREG(info.st_mode))
        return failed({FileProblem::Kind::NotRegular, {}});
    if (info.st_size > maxBytes)
        return failed({FileProblem::Kind::TooLarge, {}});

    // A regular file never blocks, but reads that stop short on O_NONBLOCK are not worth
    // reasoning about: back to ordinary reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failed(fileProblemFromErrno(errno, FileAccess::Reading));

    return readToEnd(fd, maxBytes, qint64(info.st_size));
}

#else

// At most maxBytes of a file QFile has opened; one byte more tells it is too large.
FileReading readOpened(QFile &file, qint64 maxBytes)
{
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failed(fileProblemFromQt(file.error(), file.errorString()));
    if (bytes.size() > maxBytes)
        return failed({FileProblem::Kind::TooLarge, {}});
    return {bytes, std::nullopt};
}

// Without POSIX calls: what QFileInfo says of the name, then QFile. A FIFO cannot block an
// open there the way it does on POSIX.
FileReading readPortable(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failed({info.absoluteDir().exists() ? FileProblem::Kind::NoFile : FileProblem::Kind::NoFolder, {}});
    if (info.isDir())
        return failed({FileProblem::Kind::IsFolder, {}});
    if (!info.isFile())
        return failed({FileProblem::Kind::NotRegular, {}});
    if (info.size() > maxBytes)
        return failed({FileProblem::Kind::TooLarge, {}});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(fileProblemFromQt(file.error(), file.errorString()));
    return readOpened(file, maxBytes);
}

#endif

} // namespace

FileReading readStandardInput(qint64 maxBytes)
{
#ifdef Q_OS_UNIX
    return readToEnd(STDIN_FILENO, maxBytes, 4096);
#else
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return failed(fileProblemFromQt(in.error(), in.errorString()));
    return readOpened(in, maxBytes);
#endif
}

FileReading readRegularFile(const QString &path, qint64 maxBytes)
{
#ifdef Q_OS_UNIX
    return readPosix(path, maxBytes);
#else
    return readPortable(path, maxBytes);
#endif
}

} // namespace ledterm
