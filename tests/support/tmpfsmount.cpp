/*
 * Gives a test a real small disk by mounting a tmpfs over a fresh temporary folder, which the
 * destructor unmounts again. A failed mount leaves its reason in m_whyNot rather than throwing, so
 * a caller looks at isMounted() before it fills or remounts the disk. The plain file helpers work
 * on any path.
 */
#include "tmpfsmount.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace ledterm::test {

TmpfsMount::TmpfsMount(qint64 sizeBytes)
{
    if (!m_dir.isValid()) {
        m_whyNot = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(sizeBytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        != 0) {
        m_whyNot = QStringLiteral("cannot mount a tmpfs (needs root): %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

TmpfsMount::~TmpfsMount()
{
    // Detached, so that a file still open on the disk cannot make the unmount fail as busy. This
    // runs before m_dir's destructor removes the folder.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool TmpfsMount::fill(qint64 freeBytes)
{
    // The part to free later is set aside first, as its own file, so that removing it
    // frees exactly its pages.
    const QString spare = filePath(QStringLiteral("spare"));
    if (freeBytes > 0 && !writePlainFile(spare, QByteArray(freeBytes, 's')))
        return false;
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    bool full = false;
    // Stops after 1 << 20 blocks of 4096 bytes, 4 GiB, so a disk that never refuses ends the loop
    // with full still false.
    for (int i = 0; i < 1 << 20 && !full; ++i) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        full = n < 0 && errno == ENOSPC;
        if (n < 0 && !full) {
            ::close(fd);
            return false;
        }
    }
    // A last write smaller than a page fills what a partial page left.
    while (::write(fd, "f", 1) == 1) { }
    ::close(fd);
    return full && (freeBytes == 0 || ::unlink(QFile::encodeName(spare).constData()) == 0);
}

bool TmpfsMount::remountReadOnly()
{
    return ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool writePlainFile(const QString &path, const QByteArray &content)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    // Closed first, so that the descriptor goes even after a failed or short write, both of which
    // give false.
    return ::close(fd) == 0 && written;
}

QByteArray readPlainFile(const QString &path)
{
    QFile file(path);
    // The reason comes back in place of the content, so a failed comparison prints it.
    if (!file.open(QIODevice::ReadOnly))
        return "(cannot be read: " + file.errorString().toUtf8() + ')';
    return file.readAll();
}

} // namespace ledterm::test
