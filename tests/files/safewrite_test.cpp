/*
 * Checks that writeFileWhole either puts the whole content at a path or leaves what was there,
 * with no extra file in the folder in both cases. The tests prepare a folder, write, then compare
 * content, names or permissions with what they expect. init() puts a new folder in m_dir before
 * each run; the tests of a full or read-only disk use a small tmpfs instead and are skipped where
 * it cannot be mounted. A failed write is judged by the kind of its FileProblem, and on those
 * disks by its reason and detail too.
 */
#include "files/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "fileproblemtostring.h"
#include "tmpfsmount.h"

using namespace ledterm;
using namespace ledterm::test;
using Kind = FileProblem::Kind;

namespace {

QStringList namesIn(const QString &folder)
{
    // Hidden and System are needed to see everything: a leftover file may have a name with a
    // leading dot, and a FIFO is listed only with System. Sorting by name lets two lists be
    // compared directly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t modeOf(const QString &path)
{
    struct stat info { };
    // stat follows links. The mask drops the file type and keeps the permission, setuid, setgid
    // and sticky bits. On failure the result has all bits set, which no masked mode can equal.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

} // namespace

class SafeWriteTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test slot and again before each data row, so no row sees the
    // files of another. The assignment creates the new folder first, then destroys the old
    // QTemporaryDir, which removes its folder and content.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void aNewFileHoldsTheBytesAndNothingIsLeftBeside()
    {
        const QString path = m_dir->filePath(QStringLiteral("nový.txt"));
        // The literal carries its length, so all 13 bytes count; taken as a plain C string it
        // would end at the zero byte.
        const QByteArray content = "14, 31, 63\n\0\xff"_qba;
        const auto problem = writeFileWhole(path, content);
        QVERIFY2(!problem, describe(problem).constData());
        QCOMPARE(readPlainFile(path), content);
        QCOMPARE(namesIn(m_dir->path()), QStringList({"nový.txt"}));
        // As any new file: what the umask leaves of rw for all.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With a umask of 022 this is 0644. The mask can be read only by setting it, so it was set
        // to 0 and put back at once.
        QCOMPARE(modeOf(path), mode_t(0666 & ~mask));
    }

    void anOldFileIsReplacedAndKeepsItsPermissions()
    {
        const QString path = m_dir->filePath(QStringLiteral("a.txt"));
        // 5000 bytes give way to 8 (two of the letters take two bytes each in UTF-8), so any
        // remains of the old content would show.
        QVERIFY(writePlainFile(path, QByteArray(5000, 'o')));
        // 0640 differs from what the common umask of 022 gives a new file, so keeping the old mode
        // can be told from creating a new one.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        const auto problem = writeFileWhole(path, "kratší");
        QVERIFY2(!problem, describe(problem).constData());
        QCOMPARE(readPlainFile(path), QByteArray("kratší"));
        QCOMPARE(modeOf(path), mode_t(0640));
        // Empty content is valid: the file is emptied, not skipped or removed. The list of names
        // below shows that it still exists.
        QCOMPARE(describe(writeFileWhole(path, {})), QByteArray("no problem"));
        QCOMPARE(readPlainFile(path), QByteArray());
        QCOMPARE(namesIn(m_dir->path()), QStringList({"a.txt"}));
    }

    // The link stays and the file it points at gets the bytes, as an editor would do it.
    void aLinkIsFollowed()
    {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("real")));
        const QString real = m_dir->filePath(QStringLiteral("real/file.txt"));
        const QString link = m_dir->filePath(QStringLiteral("link.txt"));
        QVERIFY(writePlainFile(real, "old"));
        QVERIFY(QFile::link(real, link));
        const auto problem = writeFileWhole(link, "new");
        QVERIFY2(!problem, describe(problem).constData());
        // Renaming a new file onto the link's own path would turn the link into a regular file,
        // and the target would keep "old".
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readPlainFile(real), QByteArray("new"));
        // Looks beside the target, where a leftover file would lie if the link was resolved before
        // writing.
        QCOMPARE(namesIn(m_dir->filePath(QStringLiteral("real"))), QStringList({"file.txt"}));
    }

    // Whatever stops a write, the folder is left as it was: no temporary file, the thing
    // at the path untouched.
    void aPathThatCannotTakeAFileLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        // This row and the next give the same kind: whether the parent is missing or is a file,
        // there is no folder to write in.
        QTest::newRow("a missing folder") << "missing/a.txt" << Kind::NoFolder;
        QTest::newRow("a file taken for a folder") << "file/a.txt" << Kind::NoFolder;
        QTest::newRow("a folder") << "folder" << Kind::IsFolder;
        QTest::newRow("a FIFO") << "fifo" << Kind::NotRegular;
        QTest::newRow("a folder that may not be written") << "locked/a.txt" << Kind::AccessDenied;
    }
    void aPathThatCannotTakeAFileLeavesTheFolderAsItWas()
    {
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        // Permission bits do not stop root, so the write would succeed and the row could not fail
        // as expected.
        if (kind == Kind::AccessDenied && ::geteuid() == 0)
            QSKIP("root writes in any folder");
        // Each row gets all four entries, not just the one it aims at, so the checks at the end
        // hold for every row.
        QVERIFY(writePlainFile(m_dir->filePath(QStringLiteral("file")), "keep"));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("locked")));
        // 0555 lets the folder be listed and entered, but no name can be added to it.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->filePath(QStringLiteral("locked"))).constData(), 0555), 0);
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
        // Taken after the entries are made and before the write, so any difference comes from the
        // write alone.
        const QStringList before = namesIn(m_dir->path());

        const auto problem = writeFileWhole(m_dir->filePath(name), "bytes");
        QVERIFY(problem);
        QCOMPARE(problem->kind, kind);
        QCOMPARE(namesIn(m_dir->path()), before);
        QCOMPARE(readPlainFile(m_dir->filePath(QStringLiteral("file"))), QByteArray("keep"));
        QCOMPARE(namesIn(m_dir->filePath(QStringLiteral("folder"))), QStringList());
        struct stat fifo { };
        QCOMPARE(::stat(QFile::encodeName(m_dir->filePath(QStringLiteral("fifo"))).constData(), &fifo), 0);
        // The name alone would not show a FIFO replaced by a regular file, so the type is checked
        // as well.
        QVERIFY(S_ISFIFO(fifo.st_mode));
    }

    // A disk with no room, or with less than the bytes need, is a failed save: the old
    // file keeps its content and the user reads why. Some room is still a save.
    void aFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("saved");
        QTest::newRow("full, a pattern's 40 bytes") << qint64(0) << qint64(40) << false;
        QTest::newRow("4 KiB free, 16 KiB") << qint64(4096) << qint64(16384) << false;
        QTest::newRow("4 KiB free, a pattern's 40 bytes") << qint64(4096) << qint64(40) << true;
    }
    void aFullDiskKeepsTheOldFile()
    {
        QFETCH(qint64, free);
        QFETCH(qint64, size);
        QFETCH(bool, saved);
        TmpfsMount disk(64 * 1024);
        // Mounting may be refused, for instance for lack of privileges; then the test is skipped
        // with the reason, not failed.
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNot()));
        const QString path = disk.filePath(QStringLiteral("obrazec.txt"));
        QVERIFY(writePlainFile(path, "the old content\n"));
        // The old file must be written before this, while there is still room for it. The names
        // are listed afterwards, so whatever filling adds is already counted.
        QVERIFY(disk.fill(free));
        const QStringList before = namesIn(disk.filePath({}));

        const QByteArray content(size, 'n');
        const auto problem = writeFileWhole(path, content);
        if (saved) {
            QVERIFY2(!problem, describe(problem).constData());
            // Content of 40 bytes fits in 4096 free, so a nearly full disk is no reason to refuse
            // a save.
            QCOMPARE(readPlainFile(path), content);
        } else {
            QVERIFY(problem);
            QCOMPARE(problem->kind, Kind::NoSpace);
            QCOMPARE(problem->reason(), QStringLiteral("na disku není místo"));
            // The detail is the system's own text for the error number. Comparing with the same
            // lookup keeps the test independent of the system's language.
            QCOMPARE(problem->detail, qt_error_string(ENOSPC));
            QCOMPARE(readPlainFile(path), QByteArray("the old content\n"));
        }
        // Holds for both outcomes: a save replaces the old file under its name, and a failed one
        // must clear away what it had begun.
        QCOMPARE(namesIn(disk.filePath({})), before);
    }

    void aReadOnlyDiskKeepsTheOldFile()
    {
        TmpfsMount disk(64 * 1024);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNot()));
        const QString path = disk.filePath(QStringLiteral("zaznam.txt"));
        QVERIFY(writePlainFile(path, "the old content\n"));
        // The old file has to be in place first, as nothing can be created on the disk after this.
        QVERIFY(disk.remountReadOnly());

        const auto problem = writeFileWhole(path, "new");
        QVERIFY(problem);
        QCOMPARE(problem->kind, Kind::ReadOnly);
        QVERIFY2(problem->reason().contains(u"jen pro čtení"), qPrintable(problem->reason()));
        QCOMPARE(problem->detail, qt_error_string(EROFS));
        QCOMPARE(readPlainFile(path), QByteArray("the old content\n"));
    }

private:
    // Null until the first init(). A pointer is used so that each run can replace the folder with
    // a new one.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(SafeWriteTest)
#include "safewrite_test.moc"
