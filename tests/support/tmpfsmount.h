#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace ledterm::test {

// A small tmpfs mounted on a temporary folder for one test, so that a full or read-only
// disk is real; unmounted when it goes. Mounting needs root (or CAP_SYS_ADMIN).
class TmpfsMount {
public:
    explicit TmpfsMount(qint64 sizeBytes);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool isMounted() const { return m_mounted; }
    // Why the mount failed, for a QSKIP.
    QString whyNot() const { return m_whyNot; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes a filler file until the disk refuses more, then frees freeBytes of it
    // (rounded to the disk's pages). False if the disk never filled.
    bool fill(qint64 freeBytes = 0);
    bool remountReadOnly();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

// Writes content to path with plain POSIX calls; false on any failure.
bool writePlainFile(const QString &path, const QByteArray &content);
QByteArray readPlainFile(const QString &path);

} // namespace ledterm::test
