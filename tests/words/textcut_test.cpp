/*
 * Checks how text is cut to a number of code points without splitting a character, and how text is
 * made fit to quote in a message. Qt Test runs each test slot once per row of its _data slot, so a
 * new case is one more row. Limits are code points while the kept column counts UTF-16 units,
 * which is why the two can differ.
 */
#include "words/textcut.h"

#include <QTest>

using namespace ledterm;

namespace {

const QString grinning = QString::fromUcs4(U"\U0001F600"); // a surrogate pair
const QString eAcute = QStringLiteral("e\u0301");          // a letter and its combining accent

} // namespace

class TextCutTest : public QObject {
    Q_OBJECT
private slots:
    void cutsBetweenWholeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxCodePoints");
        QTest::addColumn<int>("kept");
        QTest::newRow("short enough") << QStringLiteral("abc") << 5 << 3;
        QTest::newRow("exactly") << QStringLiteral("abc") << 3 << 3;
        QTest::newRow("cut") << QStringLiteral("abc") << 2 << 2;
        QTest::newRow("nothing allowed") << QStringLiteral("abc") << 0 << 0;
        QTest::newRow("empty") << QString() << 4 << 0;
        // a, the pair and b make 3 code points in 4 units; a limit of 2 admits a and the pair, so
        // 1 + 2 = 3 units stay.
        QTest::newRow("a pair counts once") << u'a' + grinning + u'b' << 2 << 3;
        QTest::newRow("never half a pair") << u'a' + grinning + u'b' << 1 << 1;
        // A limit of 2 would end between e and U+0301, so the cut falls back to 1, before the e.
        QTest::newRow("an accent stays with its letter") << u'x' + eAcute + u'y' << 2 << 1;
        QTest::newRow("letter and accent fit") << u'x' + eAcute + u'y' << 3 << 3;
        QTest::newRow("Czech letters, precomposed") << QStringLiteral("žluťoučký") << 4 << 4;
    }
    void cutsBetweenWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, maxCodePoints);
        QFETCH(int, kept);
        QCOMPARE(wholeCharactersWithin(text, maxCodePoints), qsizetype(kept));
    }

    void quotesWhatCanBeShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        const QString nul(QChar(0));
        QTest::newRow("plain") << QStringLiteral("0x1G") << QStringLiteral("0x1G");
        QTest::newRow("NUL inside") << u'3' + nul + u'x' << QStringLiteral("3\uFFFDx");
        QTest::newRow("NUL at the end") << u'9' + nul << QStringLiteral("9\uFFFD");
        QTest::newRow("escape, delete, C1")
            << QStringLiteral("\x1b[0m\x7f\u0085") << QStringLiteral("\uFFFD[0m\uFFFD\uFFFD");
        QTest::newRow("24 characters stay") << QString(24, u'a') << QString(24, u'a');
        QTest::newRow("25 are cut") << QString(25, u'a') << QString(23, u'a') + QChar(0x2026);
        // 22 letters, the pair and bb are 25 code points, one too many: 23 are kept, the pair
        // being the last, and the ellipsis is the 24th.
        QTest::newRow("the cut keeps a pair whole")
            << QString(22, u'a') + grinning + QStringLiteral("bb") << QString(22, u'a') + grinning + QChar(0x2026);
        QTest::newRow("the cut leaves a pair out whole")
            << QString(23, u'a') + grinning + u'b' << QString(23, u'a') + QChar(0x2026);
        QTest::newRow("a NUL past the cut is gone with it")
            << QString(30, u'a') + nul << QString(23, u'a') + QChar(0x2026);
    }
    void quotesWhatCanBeShown()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(quotedForMessage(text), quoted);
        QVERIFY(!quotedForMessage(text).contains(QChar(0)));
    }
};

QTEST_GUILESS_MAIN(TextCutTest)
#include "textcut_test.moc"
