#include "monitor/codepage1250.h"
#include "monitor/receivelog.h"
#include "recordingcomlink.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using namespace ledterm;
using ledterm::test::RecordingComLink;

namespace {

// Hands out `count` bytes of a repeating line "0123456789...\r\n" without storing them.
class EndlessLines : public RecordingComLink {
public:
    explicit EndlessLines(qint64 count) : m_left(count) {}
    qint16 READBYTE() override
    {
        if (m_left == 0)
            return -1;
        --m_left;
        const qint16 b = line[size_t(m_pos)];
        m_pos = (m_pos + 1) % qint64(sizeof line - 1);
        return b;
    }
    qint64 left() const { return m_left; }
    static constexpr char line[] = "0123456789abcdefghijklmnopqrstuvwxyz\r\n";

private:
    qint64 m_left;
    qint64 m_pos = 0;
};

} // namespace

class ReceiveLogTest : public QObject {
    Q_OBJECT
private slots:
    void drainTurnsBytesIntoText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("A B CR LF: one break") << QByteArray("AB\r\n") << "AB\n";
        QTest::newRow("A LF B: no break") << QByteArray("A\nB") << "AB";
        QTest::newRow("A CR B") << QByteArray("A\rB") << "A\nB";
        QTest::newRow("LF then CR") << QByteArray("\n\r") << "\n";
        QTest::newRow("bell and tab kept") << QByteArray("\x07\t") << "\x07\t";
        QTest::newRow("code page 1250") << QByteArray("\x8a\xe8\xf8\xe1") << QStringLiteral("Ščřá");
        QTest::newRow("undefined and NUL show U+FFFD") << QByteArray("\x81\x00\x98", 3) << QStringLiteral("\uFFFD\uFFFD\uFFFD");
        QTest::newRow("ASCII") << QByteArray(" ~") << " ~";
    }
    void drainTurnsBytesIntoText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        RecordingComLink link;
        QPlainTextEdit box;
        ReceiveLog log(link, &box);
        link.receive(bytes);
        log.drain();
        QCOMPARE(box.toPlainText(), text);
        QCOMPARE(link.reads, int(bytes.size()) + 1); // all in one drain, ended by the -1
        QCOMPARE(log.receivedCode(), qint16(-1));
    }

    void nothingWaitingReadsOnceAndLeavesTheText()
    {
        RecordingComLink link;
        QPlainTextEdit box;
        ReceiveLog log(link, &box);
        link.receive("hi");
        log.drain();
        const int revision = box.document()->revision();
        log.drain();
        QCOMPARE(link.reads, 3 + 1);
        QCOMPARE(box.document()->revision(), revision);
    }

    void theTextGrowsAcrossDrainsInOrder()
    {
        RecordingComLink link;
        QPlainTextEdit box;
        ReceiveLog log(link, &box);
        link.receive("D1=24\r\n");
        log.drain();
        link.receive("D2");
        log.drain();
        link.receive("=8\r\n");
        log.drain();
        QCOMPARE(box.toPlainText(), QStringLiteral("D1=24\nD2=8\n"));
    }

    void codesOutsideTheContractAppendNothingButDoNotStop()
    {
        RecordingComLink link;
        QPlainTextEdit box;
        ReceiveLog log(link, &box);
        link.incoming = {'A', -7, 300, 'B'};
        log.drain();
        QCOMPARE(box.toPlainText(), QStringLiteral("AB"));
    }

    void everyByteHasOneCharacter()
    {
        QSet<char16_t> seen;
        for (int b = 0; b < 256; ++b) {
            const char16_t ch = decodeCodePage1250(quint8(b));
            if (b >= 0x20 && b < 0x7F)
                QCOMPARE(int(ch), b);
            if (ch != 0xFFFD)
                seen.insert(ch);
        }
        QCOMPARE(seen.size(), 256 - 6); // distinct characters for all but NUL and the five undefined
        QCOMPARE(int(decodeCodePage1250(0x80)), 0x20AC);
        QCOMPARE(int(decodeCodePage1250(0xFF)), 0x02D9);
    }

    void aFloodIsTakenInTimeSlicesAndTheLogStaysBounded()
    {
        const qint64 total = 6 * ReceiveLog::maxChars;
        EndlessLines link(total);
        QPlainTextEdit box;
        ReceiveLog log(link, &box);
        log.drain();
        QVERIFY(link.left() > 0); // one drain does not take six megabytes
        QVERIFY(link.left() < total);
        int drains = 1;
        while (link.left() > 0 && drains < 100000) {
            log.drain();
            ++drains;
        }
        QCOMPARE(link.left(), qint64(0));
        const QString text = box.toPlainText();
        QVERIFY(text.size() <= ReceiveLog::maxChars);
        QVERIFY(text.size() >= ReceiveLog::maxChars / 2);
        // Whole lines were dropped from the front; the newest bytes are all there.
        QVERIFY(text.startsWith(QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz\n")));
        QString tail;
        const qint64 period = qint64(sizeof EndlessLines::line) - 1;
        for (qint64 i = total - 200; i < total; ++i) {
            const char b = EndlessLines::line[i % period];
            if (b != '\n')
                tail += b == '\r' ? QChar(u'\n') : QChar(b);
        }
        QVERIFY(text.endsWith(tail));
    }

    void theNewestTextIsInView()
    {
        RecordingComLink link;
        QPlainTextEdit box;
        box.resize(121, 25);
        box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box.show();
        ReceiveLog log(link, &box);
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
};

QTEST_MAIN(ReceiveLogTest)
#include "receivelog_test.moc"
