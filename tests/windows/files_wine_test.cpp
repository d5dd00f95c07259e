/*
 * Runs readRegularFile and writeFileWhole on real files in a temporary folder and checks both the
 * result and what is left on disk. Before every test, init() makes a fresh folder, so a test can
 * create "folder" or list the whole directory without meeting another test's files. The helpers
 * contentOf and put use plain QFile, so the code under test is not its own witness. Failures are
 * told apart by Kind.
 */
#include "files/saferead.h"
#include "files/safewrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;
using Kind = FileProblem::Kind;

// Lets a Kind pass through addColumn and QFETCH. The macro specialises a Qt template, so it has to
// stay at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

namespace {

// A failed open gives a marker text instead of an empty array, so a missing file cannot pass for
// an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// QVERIFY and QCOMPARE return from the function they stand in: put must be void, and after a
// failure here the calling test still runs on.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// The file reader's and the safe writer's Windows forms (QFileInfo before the open,
// QSaveFile), which the Linux suites never run, on Wine's file system.
class FilesWineTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row as well as each plain test; the assignment deletes the previous
    // folder with its contents.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void aFileIsReadWholeUpToTheBound()
    {
        const QString path = m_dir->filePath(QStringLiteral("pattern.txt"));
        put(path, QByteArray("0\r\n255\r\n", 8));
        // The content is 1 + 2 + 3 + 2 = 8 bytes, so a bound equal to the size is accepted and 7
        // is one too few.
        const FileReading whole = readRegularFile(path, 8);
        QVERIFY(!whole.problem);
        QCOMPARE(whole.bytes, QByteArray("0\r\n255\r\n"));
        const FileReading over = readRegularFile(path, 7);
        QVERIFY(over.problem);
        QCOMPARE(over.problem->kind, Kind::TooLarge);
        QVERIFY(over.bytes.isEmpty());
    }

    void whatIsNoFileIsRefusedWithTheReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("missing") << "missing.txt" << Kind::NoFile;
        // Here the parent folder is missing too, which must be reported differently from a missing
        // file in a folder that exists.
        QTest::newRow("in a missing folder") << "nowhere/missing.txt" << Kind::NoFolder;
        QTest::newRow("a folder") << "folder" << Kind::IsFolder;
    }
    void whatIsNoFileIsRefusedWithTheReason()
    {
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
        const FileReading reading = readRegularFile(m_dir->filePath(name), 1000);
        QVERIFY(reading.problem);
        QCOMPARE(reading.problem->kind, kind);
    }

    // A Windows device name is no file, whatever folder it is asked in.
    void aDeviceNameIsNotRead()
    {
        const FileReading reading = readRegularFile(m_dir->filePath(QStringLiteral("NUL")), 1000);
        QVERIFY(reading.problem);
        QVERIFY(reading.bytes.isEmpty());
    }

    void aNewFileHoldsTheBytesAndNothingIsLeftBeside()
    {
        const QString path = m_dir->filePath(QStringLiteral("new.txt"));
        // The return value holds a problem only on failure, so the negation means the write
        // succeeded.
        QVERIFY(!writeFileWhole(path, QByteArray("abc\r\n")));
        QCOMPARE(contentOf(path), QByteArray("abc\r\n"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"new.txt"});
    }

    // Windows cannot rename onto a file that exists without being asked to replace it.
    void anOldFileIsReplacedWhole()
    {
        const QString path = m_dir->filePath(QStringLiteral("old.txt"));
        put(path, QByteArray(1000, 'x'));
        // Five bytes over a thousand: writing in place without truncating would leave 995 old ones
        // behind.
        QVERIFY(!writeFileWhole(path, QByteArray("short")));
        QCOMPARE(contentOf(path), QByteArray("short"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"old.txt"});
    }

    void aPathThatCannotTakeAFileLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("a folder's name") << "folder" << Kind::IsFolder;
        QTest::newRow("in a missing folder") << "nowhere/new.txt" << Kind::NoFolder;
    }
    void aPathThatCannotTakeAFileLeavesTheFolderAsItWas()
    {
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
        const auto problem = writeFileWhole(m_dir->filePath(name), QByteArray("abc"));
        QVERIFY(problem);
        QCOMPARE(problem->kind, kind);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{"folder"});
        // The listing above does not look inside "folder", so a stray temporary file there needs
        // its own check.
        QVERIFY(QDir(m_dir->filePath(QStringLiteral("folder"))).isEmpty());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(FilesWineTest)
#include "files_wine_test.moc"
