/*
 * Pastes texts from a few characters to over a million into an EntryBox through the clipboard and
 * compares the result with a plain model of the full paste. The box may drop part of what is
 * pasted, so the checks are on what must survive: the byte entryByte() reads, the tail of the
 * text, the caret's place and a single change signal. A separate test checks that a line of the
 * greatest length is laid out unwrapped.
 */
#include "window/entrybox.h"
#include "device/valueentry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using namespace ledterm;

namespace {

// The text as the box would hold it with the whole paste in: each CR LF or lone CR one
// line break.
QString pastedInFull(const QString &before, const QString &pasted, const QString &after)
{
    QString text = pasted;
    // CR LF goes first; replacing lone CRs before it would turn each Windows line end into two
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return before + text + after;
}

int longestLine(const QPlainTextEdit &box)
{
    int longest = 0;
    // A block's length counts its closing separator, so "12" has length 3 and one is taken off.
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        longest = qMax(longest, b.length() - 1);
    return longest;
}

} // namespace

// A paste of any size keeps the lines short and gives the byte the whole paste would give.
class EntryBoxTest : public QObject {
    Q_OBJECT
private slots:
    void aPasteKeepsLinesBoundedAndTheByteTheSame_data()
    {
        QTest::addColumn<QString>("before"); // the box's text before the caret
        QTest::addColumn<QString>("after");  // and after it
        QTest::addColumn<QString>("pasted");
        const QString digits = QStringLiteral("0123456789").repeated(100000);
        QTest::newRow("1 MB of digits and Enter") << ""
                                                  << "" << digits + "\n";
        QTest::newRow("1 MB of digits, no Enter: nothing goes out") << ""
                                                                    << "" << digits;
        QTest::newRow("after a line typed") << "12\n4"
                                            << "" << digits + "\n";
        QTest::newRow("Windows line ends") << ""
                                           << "" << QStringLiteral("17\r\n").repeated(300000);
        QTest::newRow("many short lines, the last without Enter") << ""
                                                                  << "" << QStringLiteral("1\n").repeated(500000) + "9";
        // The caret sits between 5 and 67, so the line the bound applies to includes typed text on
        // both sides of the paste.
        QTest::newRow("into the middle of a long line") << "5"
                                                        << "67\n"
                                                        << digits;
        QTest::newRow("a long line then a short one") << "3"
                                                      << "" << digits + "\n200\n";
        QTest::newRow("a short paste is taken whole") << "1\n"
                                                      << ""
                                                      << "24\n";
        // With the 99 already typed, the line would come to maxLineChars + 2 characters.
        QTest::newRow("just over the bound") << "99"
                                             << "" << QString(EntryBox::maxLineChars, u'8') + "\n";
    }
    void aPasteKeepsLinesBoundedAndTheByteTheSame()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, pasted);
        EntryBox box({});
        box.setPlainText(before + after);
        QTextCursor caret = box.textCursor();
        // A line break is one position in the document, so the string's size is the caret's place:
        // "12\n4" puts it at 4, after the last digit.
        caret.setPosition(int(before.size()));
        box.setTextCursor(caret);
        // Created after the text and caret are set, so that it counts the paste's signals alone.
        QSignalSpy changes(&box, &QPlainTextEdit::textChanged);
        QGuiApplication::clipboard()->setText(pasted);

        box.paste();

        const QString text = box.toPlainText();
        const QString full = pastedInFull(before, pasted, after);
        QCOMPARE(changes.count(), 1); // the handler sees the text once, as kept
        QVERIFY(longestLine(box) <= EntryBox::maxLineChars);
        // However long the paste, the box grows by no more than one full line's worth of
        // characters.
        QVERIFY(text.size() <= before.size() + after.size() + EntryBox::maxLineChars);
        // The expected byte comes from running the same function on the full text, so the rows
        // need not state it.
        QCOMPARE(entryByte(text), entryByte(full));
        // What is kept must be the end of the full text, not its beginning; qMin covers a text
        // shorter than the bound.
        QVERIFY(full.endsWith(text.right(qMin(text.size(), qsizetype(EntryBox::maxLineChars)))));
        // The caret stays after what was pasted.
        QCOMPARE(text.mid(box.textCursor().position()), after);
        // When everything fits, nothing may be dropped: "1\n" and "24\n" must give exactly
        // "1\n24\n".
        if (full.size() <= EntryBox::maxLineChars)
            QCOMPARE(text, full);
    }

    void longLinesAreNotWrapped()
    {
        EntryBox box({});
        // Far too narrow for the line set below, so wrapping would show up as a lineCount() above
        // 1.
        box.resize(57, 29);
        box.show();
        box.setPlainText(QString(EntryBox::maxLineChars, u'1'));
        QCOMPARE(box.document()->firstBlock().layout()->lineCount(), 1);
    }
};

QTEST_MAIN(EntryBoxTest)
#include "entrybox_test.moc"
