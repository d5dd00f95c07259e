/*
 * Saves and loads patterns through real files and checks both the numbers and the messages given
 * when something fails. Most tests work in one temporary directory shared by the whole run, so
 * each picks file names that do not clash with the others; the full disk test mounts a small file
 * system of its own. A load gives either a pattern or an error text, and a save gives a problem or
 * nothing, which `describe` turns into "no problem".
 */
#include "pattern/patternfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileproblemtostring.h"
#include "patterntostring.h"
#include "tmpfsmount.h"
#include "within.h"

using namespace ledterm;
using namespace ledterm::test;
using namespace std::chrono_literals;

class PatternFileTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test and each data row; if it fails, that test's body does
    // not run.
    void init() { QVERIFY(m_dir.isValid()); }

    void savedFileIsTheNumbersLineUnderAComment()
    {
        const QString path = m_dir.filePath(QStringLiteral("srdce.txt"));
        QCOMPARE(describe(savePatternFile(path, {14, 31, 63, 126, 126, 63, 31, 14})), QByteArray("no problem"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Splitting after the final newline leaves an empty third part, which proves that the
        // numbers line is terminated.
        QCOMPARE(lines.size(), 3); // a comment, the numbers, the end of the last line
        QVERIFY(lines[0].startsWith('#'));
        QCOMPARE(lines[1], QByteArray("14, 31, 63, 126, 126, 63, 31, 14"));
        QCOMPARE(lines[2], QByteArray());

        const PatternReading back = loadPatternFile(path);
        // The pattern is optional, so it is checked before it is dereferenced; on failure the
        // loader's own error is printed.
        QVERIFY2(back.pattern, qPrintable(back.error));
        QCOMPARE(*back.pattern, (Pattern{14, 31, 63, 126, 126, 63, 31, 14}));
    }

    void savingOverAFileReplacesIt()
    {
        const QString path = m_dir.filePath(QStringLiteral("a.txt"));
        QCOMPARE(describe(savePatternFile(path, {1, 2, 3, 4, 5, 6, 7, 8})), QByteArray("no problem"));
        QCOMPARE(describe(savePatternFile(path, {8, 7, 6, 5, 4, 3, 2, 1})), QByteArray("no problem"));
        QCOMPARE(*loadPatternFile(path).pattern, (Pattern{8, 7, 6, 5, 4, 3, 2, 1}));
    }

    void aFileInAnyFormLoads_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The digits 1 and 8 in the second comment must not be counted, or the file would hold ten
        // numbers.
        QTest::newRow("comments and hex")
            << QByteArray("# moje\n# sloupce 1 a 8\n0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08\n");
        // Neither the 8 in `uint8_t` nor the array size in `p[8]` belongs to the pattern; only the
        // values in braces do.
        QTest::newRow("C code") << QByteArray("#include <stdint.h>\nconst uint8_t p[8] = {1, 2, 3, 4, 5, 6, 7, 8};\n");
        // The mark's three bytes stand before the `#`, so they must be skipped for the line to
        // count as a comment. The last line also has no newline.
        QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xef\xbb\xbf# řádky\n1,2,3,4,5,6,7,8");
    }
    void aFileInAnyFormLoads()
    {
        QFETCH(QByteArray, content);
        const QString path = write(content);
        const PatternReading reading = loadPatternFile(path);
        QVERIFY2(reading.pattern, qPrintable(reading.error));
        QCOMPARE(*reading.pattern, (Pattern{1, 2, 3, 4, 5, 6, 7, 8}));
    }

    void whatCannotBeReadSaysWhy()
    {
        const PatternReading missing = loadPatternFile(m_dir.filePath(QStringLiteral("missing.txt")));
        QCOMPARE(missing.error, QStringLiteral("soubor nelze přečíst: soubor neexistuje"));
        QCOMPARE(missing.detail, qt_error_string(ENOENT));
        QCOMPARE(loadPatternFile(m_dir.path()).error, QStringLiteral("soubor nelze přečíst: je to složka, ne soubor"));
        QCOMPARE(loadPatternFile(write("1 2 3")).error, QStringLiteral("obrazec potřebuje 8 čísel, text jich má 3"));
        // A large file is refused unread rather than searched for eight numbers.
        QCOMPARE(loadPatternFile(write("1 2 3 4 5 6 7 8\n" + QByteArray(patternFileMaxBytes, ' '))).error,
                 QStringLiteral("soubor je na obrazec příliš velký"));
        const auto problem = savePatternFile(m_dir.filePath(QStringLiteral("no/such/folder/a.txt")), {});
        QVERIFY(problem);
        QCOMPARE(problem->kind, FileProblem::Kind::NoFolder);
    }

    // A named pipe chosen as a pattern is refused at once, not waited on until someone
    // writes to it.
    void aFifoIsRefusedWithoutWaiting()
    {
        const QString fifo = m_dir.filePath(QStringLiteral("roura"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        PatternReading reading;
        // Opening a pipe for reading normally blocks until a writer appears. The second lambda
        // opens the writing end and closes it, which lets a blocked load go on and finish.
        const bool inTime = finishesWithin(
            5s, [&] { reading = loadPatternFile(fifo); },
            [&] { ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY)); });
        QVERIFY2(inTime, "the open waited for a writer");
        QVERIFY(!reading.pattern);
        QCOMPARE(reading.error, QStringLiteral("soubor nelze přečíst: není to obyčejný soubor"));
    }

    void savingOnAFullDiskKeepsTheOldPattern()
    {
        TmpfsMount disk(64 * 1024);
        // Without the mount there is no disk that can be filled, so the test is skipped with the
        // reason.
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNot()));
        const QString path = disk.filePath(QStringLiteral("obrazec.txt"));
        QCOMPARE(describe(savePatternFile(path, {1, 2, 3, 4, 5, 6, 7, 8})), QByteArray("no problem"));
        // The disk is filled only after the first save, since there must be an old pattern to
        // keep. The second save has the numbers reversed, so the final load tells which of the two
        // survived.
        QVERIFY(disk.fill());
        const auto problem = savePatternFile(path, {8, 7, 6, 5, 4, 3, 2, 1});
        QVERIFY(problem);
        QCOMPARE(problem->reason(), QStringLiteral("na disku není místo"));
        QCOMPARE(*loadPatternFile(path).pattern, (Pattern{1, 2, 3, 4, 5, 6, 7, 8}));
    }

private:
    // Puts the content in a new file, f1.txt, then f2.txt and so on, and returns its path. The
    // file is closed as the function returns, so the caller loads complete content.
    QString write(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.txt").arg(++m_files));
        QFile file(path);
        // `QVERIFY` returns without a value and cannot be used in a function that returns a path,
        // so a failed write aborts the run.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the test file");
        return path;
    }

    // Deletes the directory and what the tests left in it when the test object is destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;
};

QTEST_GUILESS_MAIN(PatternFileTest)
#include "patternfile_test.moc"
