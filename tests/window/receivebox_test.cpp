#include "monitor/codepage1250.h"
#include "recordingcomlink.h"
#include "window/receivebox.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using namespace ledterm;
using ledterm::test::RecordingComLink;

namespace {

// The lines of the text that bytes give, each line whole.
QStringList linesOf(const QByteArray &bytes)
{
    QStringList lines(1);
    for (char c : bytes) {
        if (c == '\r')
            lines << QString();
        else if (c != '\n')
            lines.back() += decodeCodePage1250(quint8(c));
    }
    return lines;
}

} // namespace

// The receive box as the window shows it: one line high, the newest line in view.
class ReceiveBoxTest : public QObject {
    Q_OBJECT
private slots:
    void theNewestTextIsInView()
    {
        RecordingComLink link;
        QPlainTextEdit box;
        box.resize(121, 25);
        box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box.show();
        ReceiveBox log(link, &box);
        // What the one-line box shows: the line at its top left.
        const auto shown = [&box] { return box.cursorForPosition(QPoint(4, 4)).block().text(); };
        for (int i = 0; i < 20; ++i)
            link.receive(QByteArray::number(i) + "\r\n");
        log.drain();
        QVERIFY(box.verticalScrollBar()->maximum() > 0);
        QCOMPARE(shown(), QStringLiteral("19")); // the line just ended, not the empty one after it
        link.receive("2");
        log.drain();
        QCOMPARE(shown(), QStringLiteral("2"));
        link.receive("0\r\n");
        log.drain();
        QCOMPARE(shown(), QStringLiteral("20"));
    }

    // A device that ends its lines with a line feed alone grows one endless line; what
    // a drain appends to it must not cost more as it grows.

    void aLongLineKeepsOnlyItsNewestCharacters_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("piece"); // bytes given per drain
        QByteArray lfLines;
        for (int i = 0; i < 20000; ++i)
            lfLines += "D" + QByteArray::number(i % 8 + 1) + "=" + QByteArray::number(i % 256) + "\n";
        QTest::newRow("LF-only lines, 100K characters, in small drains") << lfLines << 997;
        QTest::newRow("LF-only lines in one drain") << lfLines << int(lfLines.size());
        QTest::newRow("a long line between short ones") << "ab\r" + QByteArray(50000, 'x') + "yz\rcd\r" << 4096;
        QTest::newRow("a long line cut just where a drain ends")
            << QByteArray(ReceiveLog::maxLineChars - 1, 'x') + "abc\rd" << int(ReceiveLog::maxLineChars);
        QTest::newRow("at the bound exactly") << QByteArray(ReceiveLog::maxLineChars, 'q') + "\r" << 10;
    }
    void aLongLineKeepsOnlyItsNewestCharacters()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, piece);
        RecordingComLink link;
        QPlainTextEdit box;
        box.resize(121, 25);
        box.show();
        ReceiveBox log(link, &box);
        int longest = 0;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            link.receive(bytes.mid(at, piece));
            log.drain();
            longest = qMax(longest, box.document()->lastBlock().length() - 1);
        }
        // Every line is there, in order; a long one keeps its newest characters, at least
        // seven eighths of the bound.
        const QStringList whole = linesOf(bytes);
        const QStringList kept = box.toPlainText().split(u'\n');
        QCOMPARE(kept.size(), whole.size());
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (whole[i].size() <= ReceiveLog::maxLineChars) {
                QCOMPARE(kept[i], whole[i]);
            } else {
                QVERIFY(kept[i].size() >= ReceiveLog::maxLineChars - ReceiveLog::maxLineChars / 8);
                QVERIFY(kept[i].size() <= ReceiveLog::maxLineChars);
                QVERIFY(whole[i].endsWith(kept[i]));
            }
        }
        QVERIFY(longest <= ReceiveLog::maxLineChars);
        // One line laid out once however long the line was that arrived: no wrapping.
        QCOMPARE(box.document()->lastBlock().layout()->lineCount(), 1);
    }
};

QTEST_MAIN(ReceiveBoxTest)
#include "receivebox_test.moc"
