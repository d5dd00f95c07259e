/*
 * Checks readRegularFile and readStandardInput against real files, links, FIFOs and pipes made in
 * a temporary folder. A reading is judged by two fields together: on success problem is empty and
 * bytes holds the content, on refusal problem names the kind and bytes is empty. The two tests of
 * the size bound share one table, so a file and a pipe are held to the same limits. The table of
 * refusals runs its read under a time limit, with a second callback that lets a blocked open go
 * on.
 */
#include "files/saferead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileproblemtostring.h"
#include "tmpfsmount.h"
#include "within.h"

using namespace ledterm;
using namespace ledterm::test;
using namespace std::chrono_literals;
using Kind = FileProblem::Kind;

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot it is named after, so the two names must change together.
class SafeReadTest : public QObject {
    Q_OBJECT
private slots:
    // A folder of its own for each row.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The bound is the largest size read: one byte more is refused unread.
    void aRegularFileIsReadWholeUpToTheBound_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<bool>("read");
        QTest::newRow("empty") << QByteArray() << qint64(10) << true;
        // NUL, line ends and 0xff are among these bytes, so a read that treats them as text or
        // stops at a NUL fails here.
        QTest::newRow("bytes of every value") << allBytes() << qint64(256) << true;
        QTest::newRow("one byte over") << allBytes() << qint64(255) << false;
        // 100 000 bytes stay under 1 << 20, that is 1 048 576, so the length is no reason to
        // refuse, and the content must come back whole however many reads it takes.
        QTest::newRow("larger than a read's first guess") << QByteArray(100000, 'a') << qint64(1 << 20) << true;
    }
    void aRegularFileIsReadWholeUpToTheBound()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, maxBytes);
        QFETCH(bool, read);
        const QString path = m_dir->filePath(QStringLiteral("f"));
        QVERIFY(writePlainFile(path, content));
        const FileReading reading = readRegularFile(path, maxBytes);
        if (read) {
            QVERIFY2(!reading.problem, describe(reading.problem).constData());
            QCOMPARE(reading.bytes, content);
        } else {
            QVERIFY(reading.problem);
            QCOMPARE(reading.problem->kind, Kind::TooLarge);
            QCOMPARE(reading.problem->reason(), QStringLiteral("soubor je příliš velký"));
            // A refusal hands out no partial content: for 256 bytes under a bound of 255, not the
            // first 255 either.
            QCOMPARE(reading.bytes, QByteArray());
        }
    }

    // Standard input, a pipe here, to its end and under the same bound; the writer writes
    // from a thread of its own, as a pipe fills up long before 100 000 bytes.
    void standardInputIsReadWholeUpToTheBound_data() { aRegularFileIsReadWholeUpToTheBound_data(); }
    void standardInputIsReadWholeUpToTheBound()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, maxBytes);
        QFETCH(bool, read);
        int pipeEnds[2];
        QCOMPARE(::pipe(pipeEnds), 0);
        // The thread uses content and pipeEnds by reference and must be joined before this
        // function returns. No QVERIFY may stand between here and join(): a failing one returns at
        // once, and destroying a thread that was not joined ends the process.
        std::thread writer([&] {
            qsizetype done = 0;
            // write() may take just part of what is offered, so the loop goes on from done. For
            // empty content it does not run at all, and the close after it is what gives the
            // reader its end of input.
            while (done < content.size()) {
                const ssize_t n = ::write(pipeEnds[1], content.constData() + done, size_t(content.size() - done));
                if (n <= 0)
                    break;
                done += n;
            }
            ::close(pipeEnds[1]);
        });
        // Standard input belongs to the whole process. The descriptor in place is kept here and
        // put back right after the read, ahead of the checks, so a failing row does not leave
        // later rows reading from this pipe.
        const int savedStdin = ::dup(STDIN_FILENO);
        ::dup2(pipeEnds[0], STDIN_FILENO);
        const FileReading reading = readStandardInput(maxBytes);
        ::dup2(savedStdin, STDIN_FILENO);
        ::close(savedStdin);
        ::close(pipeEnds[0]); // a writer still at it learns the reader has gone
        writer.join();
        if (read) {
            QVERIFY2(!reading.problem, describe(reading.problem).constData());
            QCOMPARE(reading.bytes, content);
        } else {
            QVERIFY(reading.problem);
            QCOMPARE(reading.problem->kind, Kind::TooLarge);
            QCOMPARE(reading.bytes, QByteArray());
        }
    }

    void aLinkIsFollowedToItsFile()
    {
        const QString path = m_dir->filePath(QStringLiteral("f"));
        QVERIFY(writePlainFile(path, "obsah"));
        QVERIFY(QFile::link(path, m_dir->filePath(QStringLiteral("odkaz"))));
        const FileReading reading = readRegularFile(m_dir->filePath(QStringLiteral("odkaz")), 100);
        QVERIFY(!reading.problem);
        QCOMPARE(reading.bytes, QByteArray("obsah"));
    }

    // Nothing but a regular file is read, and the answer comes at once: a FIFO nobody
    // writes to would otherwise hold the open for ever.
    void anythingElseIsRefusedAtOnceWithTheReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("a FIFO") << "fifo" << Kind::NotRegular;
        QTest::newRow("a character device") << "/dev/null" << Kind::NotRegular;
        QTest::newRow("a folder") << "folder" << Kind::IsFolder;
        QTest::newRow("a missing file") << "missing" << Kind::NoFile;
        // "file" is a regular file, so the path already fails on the way to x. That is told apart
        // from the row above, where the folder is there and its last part is missing.
        QTest::newRow("a file taken for a folder") << "file/x" << Kind::NoFolder;
        QTest::newRow("a file that may not be read") << "secret" << Kind::AccessDenied;
    }
    void anythingElseIsRefusedAtOnceWithTheReason()
    {
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        // The whole set is made for each row, so a row needs just a name. It relies on the new
        // folder from init(): in a folder used before, mkfifo and mkdir would fail because the
        // names exist.
        const QString fifo = m_dir->filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
        QVERIFY(writePlainFile(m_dir->filePath(QStringLiteral("file")), "x"));
        QVERIFY(writePlainFile(m_dir->filePath(QStringLiteral("secret")), "x"));
        // With mode 0 even the owner may not open the file. It can still be deleted with the
        // folder, as that takes rights on the folder and not on the file.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->filePath(QStringLiteral("secret"))).constData(), 0), 0);
        if (kind == Kind::AccessDenied && ::geteuid() == 0)
            QSKIP("root reads any file");

        // /dev/null is taken as it stands; the other names are placed in the temporary folder.
        const QString path = QDir::isAbsolutePath(name) ? name : m_dir->filePath(name);
        FileReading reading;
        const bool inTime = finishesWithin(
            5s, [&] { reading = readRegularFile(path, 1000); },
            [&] {
                // Unblocks an open that waits for a writer, then ends its read.
                const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
                ::close(writer);
            });
        // Checked ahead of the reading, so that a read that hung is reported as such and not as a
        // wrong kind.
        QVERIFY2(inTime, "the read waited on the file");
        QVERIFY(reading.problem);
        QCOMPARE(reading.problem->kind, kind);
        QCOMPARE(reading.bytes, QByteArray());
    }

    // The check is on what was opened: a FIFO with a writer and data waiting is still
    // refused, not read.
    void aFifoWithDataIsStillRefused()
    {
        const QString fifo = m_dir->filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // On Linux O_RDWR opens a FIFO at once, where O_WRONLY would wait for a reader. The
        // descriptor stays open during the read, so the FIFO has a writer throughout.
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(writer >= 0);
        // Eight digits, seven spaces and a line feed make 16 bytes, which fit in the pipe, so the
        // write does not block.
        QCOMPARE(::write(writer, "1 2 3 4 5 6 7 8\n", 16), ssize_t(16));
        const FileReading reading = readRegularFile(fifo, 1000);
        ::close(writer);
        QVERIFY(reading.problem);
        QCOMPARE(reading.problem->kind, Kind::NotRegular);
        QCOMPARE(reading.problem->reason(), QStringLiteral("není to obyčejný soubor"));
    }

    void theSystemsTextIsKeptForTheTooltip()
    {
        const FileReading reading = readRegularFile(m_dir->filePath(QStringLiteral("missing")), 10);
        QVERIFY(reading.problem);
        QCOMPARE(reading.problem->reason(), QStringLiteral("soubor neexistuje"));
        // The expected text is built from the error number because the system's wording depends on
        // the locale, while reason() is compared with the program's own words.
        QCOMPARE(reading.problem->detail, qt_error_string(ENOENT));
    }

private:
    // The values 0x00 to 0xff, one of each. Above 127 the cast to char keeps the bit pattern even
    // where char is signed.
    static QByteArray allBytes()
    {
        QByteArray bytes;
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
        return bytes;
    }

    // Replacing the pointer in init() deletes the folder of the row before with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(SafeReadTest)
#include "saferead_test.moc"
