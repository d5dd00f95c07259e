#include "pattern/patternfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "patterntostring.h"

using namespace ledterm;


class PatternFileTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void savedFileIsTheNumbersLineUnderAComment()
    {
        const QString path = m_dir.filePath(QStringLiteral("srdce.txt"));
        QCOMPARE(savePatternFile(path, {14, 31, 63, 126, 126, 63, 31, 14}), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3); // a comment, the numbers, the end of the last line
        QVERIFY(lines[0].startsWith('#'));
        QCOMPARE(lines[1], QByteArray("14, 31, 63, 126, 126, 63, 31, 14"));
        QCOMPARE(lines[2], QByteArray());

        const PatternReading back = loadPatternFile(path);
        QVERIFY2(back.pattern, qPrintable(back.error));
        QCOMPARE(*back.pattern, (Pattern{14, 31, 63, 126, 126, 63, 31, 14}));
    }

    void savingOverAFileReplacesIt()
    {
        const QString path = m_dir.filePath(QStringLiteral("a.txt"));
        QCOMPARE(savePatternFile(path, {1, 2, 3, 4, 5, 6, 7, 8}), QString());
        QCOMPARE(savePatternFile(path, {8, 7, 6, 5, 4, 3, 2, 1}), QString());
        QCOMPARE(*loadPatternFile(path).pattern, (Pattern{8, 7, 6, 5, 4, 3, 2, 1}));
    }

    void aFileInAnyFormLoads_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("comments and hex") << QByteArray("# moje\n# sloupce 1 a 8\n0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08\n");
        QTest::newRow("C code") << QByteArray("#include <stdint.h>\nconst uint8_t p[8] = {1, 2, 3, 4, 5, 6, 7, 8};\n");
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
        QVERIFY(loadPatternFile(m_dir.filePath(QStringLiteral("missing.txt"))).error.startsWith(u"soubor nelze přečíst: "));
        QVERIFY(loadPatternFile(m_dir.path()).error.startsWith(u"soubor nelze přečíst: ")); // a folder
        QCOMPARE(loadPatternFile(write("1 2 3")).error, QStringLiteral("obrazec potřebuje 8 čísel, text jich má 3"));
        // A large file is refused unread rather than searched for eight numbers.
        QCOMPARE(loadPatternFile(write("1 2 3 4 5 6 7 8\n" + QByteArray(patternFileMaxBytes, ' '))).error,
                 QStringLiteral("soubor je na obrazec příliš velký"));
        QVERIFY(savePatternFile(m_dir.filePath(QStringLiteral("no/such/folder/a.txt")), {}).startsWith(u"soubor nelze zapsat: "));
    }

private:
    QString write(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.txt").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the test file");
        return path;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
};

QTEST_GUILESS_MAIN(PatternFileTest)
#include "patternfile_test.moc"
