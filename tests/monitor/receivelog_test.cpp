/*
 * Drives ReceiveLog between a link that hands out bytes and the document of a QPlainTextEdit, and
 * checks what the box then shows. Bytes queued on the link move only when drain is called, which
 * reads them one by one through READBYTE until -1 or until it has taken its share, so tests with
 * much data call it in a loop. The flood tests check that text and line count stay bounded while
 * the newest bytes remain, and the last one that a listener still hears every byte.
 */
#include "monitor/codepage1250.h"
#include "monitor/receivelog.h"
#include "recordingcomlink.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace ledterm;
using ledterm::test::RecordingComLink;

namespace {

// Hands out `count` bytes of a repeating line "0123456789...\r\n" without storing them.
class EndlessLines : public RecordingComLink {
public:
    explicit EndlessLines(qint64 count)
        : m_left(count)
    {
    }
    // Gives -1 once the count is used up, as a link with nothing waiting does, so a drain ends
    // there.
    qint16 READBYTE() override
    {
        if (m_left == 0)
            return -1;
        --m_left;
        const qint16 b = line[size_t(m_pos)];
        // Wraps after 38 bytes, 36 characters and CR LF; the minus one leaves out the literal's
        // closing NUL.
        m_pos = (m_pos + 1) % qint64(sizeof line - 1);
        return b;
    }
    qint64 left() const { return m_left; }
    static constexpr char line[] = "0123456789abcdefghijklmnopqrstuvwxyz\r\n";

private:
    qint64 m_left;
    qint64 m_pos = 0;
};

// The characters a document was given to lay out, however many it kept.
struct InsertCount {
    // Counts only what is added, so text trimmed from the front does not lower the sum. The
    // connection holds this object's address: a copy would not be counted into.
    explicit InsertCount(QTextDocument *doc)
    {
        QObject::connect(doc, &QTextDocument::contentsChange, doc, [this](int, int, int added) { chars += added; });
    }
    qint64 chars = 0;
};

} // namespace

class ReceiveLogTest : public QObject {
    Q_OBJECT
private slots:
    void drainTurnsBytesIntoText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The break comes from the CR alone and a LF adds nothing, so CR LF gives one break and a
        // lone LF none.
        QTest::newRow("A B CR LF: one break") << QByteArray("AB\r\n") << "AB\n";
        QTest::newRow("A LF B: no break") << QByteArray("A\nB") << "AB";
        QTest::newRow("A CR B") << QByteArray("A\rB") << "A\nB";
        QTest::newRow("LF then CR") << QByteArray("\n\r") << "\n";
        QTest::newRow("bell and tab kept") << QByteArray("\x07\t") << "\x07\t";
        QTest::newRow("code page 1250") << QByteArray("\x8a\xe8\xf8\xe1") << QStringLiteral("Ščřá");
        QTest::newRow("undefined and NUL show U+FFFD")
            << QByteArray("\x81\x00\x98", 3) << QStringLiteral("\uFFFD\uFFFD\uFFFD");
        QTest::newRow("ASCII") << QByteArray(" ~") << " ~";
    }
    void drainTurnsBytesIntoText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        RecordingComLink link;
        QPlainTextEdit box;
        // Declared after the link and the box, so it is destroyed before the two things it works
        // on.
        ReceiveLog log(link, box.document());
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
        ReceiveLog log(link, box.document());
        link.receive("hi");
        log.drain();
        // The revision moves with every edit of the document, so it also shows an edit that leaves
        // the same text.
        const int revision = box.document()->revision();
        log.drain();
        // Two bytes and the closing -1 for the first drain, one more -1 for the second.
        QCOMPARE(link.reads, 3 + 1);
        QCOMPARE(box.document()->revision(), revision);
    }

    void theTextGrowsAcrossDrainsInOrder()
    {
        RecordingComLink link;
        QPlainTextEdit box;
        ReceiveLog log(link, box.document());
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
        ReceiveLog log(link, box.document());
        // Only -1 means nothing is waiting: -7 is negative and 300 is over a byte, yet the B
        // behind them must still arrive.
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
        // The set merges equal characters, so two codes sharing one would bring the count below
        // 250.
        QCOMPARE(seen.size(), 256 - 6); // distinct characters for all but NUL and the five undefined
        QCOMPARE(int(decodeCodePage1250(0x80)), 0x20AC);
        QCOMPARE(int(decodeCodePage1250(0xFF)), 0x02D9);
    }

    void aFloodIsTakenInTimeSlicesAndTheLogStaysBounded()
    {
        const qint64 total = 6 * ReceiveLog::maxChars;
        EndlessLines link(total);
        QPlainTextEdit box;
        ReceiveLog log(link, box.document());
        log.drain();
        QVERIFY(link.left() > 0); // one drain does not take six megabytes
        QVERIFY(link.left() < total);
        int drains = 1;
        // The cap on drains turns a log that stops taking bytes into a failed comparison below
        // instead of an endless loop.
        while (link.left() > 0 && drains < 100000) {
            log.drain();
            ++drains;
        }
        QCOMPARE(link.left(), qint64(0));
        const QString text = box.toPlainText();
        QVERIFY(text.size() <= ReceiveLog::maxChars);
        // The lower limit keeps trimming from throwing away more than half of what the box may
        // hold.
        QVERIFY(text.size() >= ReceiveLog::maxChars / 2);
        // Whole lines were dropped from the front; the newest bytes are all there.
        QVERIFY(text.startsWith(QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz\n")));
        QString tail;
        const qint64 period = qint64(sizeof EndlessLines::line) - 1;
        // Rebuilds the last 200 bytes as the box should show them. The link began at the start of
        // its line, so byte i is line[i % period], even where the total ends inside a line.
        for (qint64 i = total - 200; i < total; ++i) {
            const char b = EndlessLines::line[i % period];
            if (b != '\n')
                tail += b == '\r' ? QChar(u'\n') : QChar(b);
        }
        QVERIFY(text.endsWith(tail));
    }

    void carriageReturnsAloneKeepTheLinesBounded_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::newRow("bare carriage returns") << QByteArray("\r");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("one character a line") << QByteArray("x\r");
    }
    void carriageReturnsAloneKeepTheLinesBounded()
    {
        QFETCH(QByteArray, unit);
        const qint64 total = 4ll << 20;
        RecordingComLink link;
        QPlainTextEdit box;
        ReceiveLog log(link, box.document());
        int most = 0;
        for (qint64 given = 0; given < total; given += 65536) {
            // Both unit sizes divide 65536, so each round queues exactly that many bytes, 64
            // rounds in all.
            link.receive(unit.repeated(65536 / unit.size()));
            // One drain may stop before the queue is empty, so it is repeated until the link has
            // nothing left.
            while (!link.incoming.empty())
                log.drain();
            // Taken after each round, because a count at the end alone would miss an earlier peak.
            most = qMax(most, box.document()->blockCount());
        }
        QVERIFY2(most <= ReceiveLog::maxLines, qPrintable(QString::number(most)));
        QVERIFY(box.document()->blockCount() >= ReceiveLog::maxLines / 2);
        const QString text = box.toPlainText();
        const QString shown = unit == "x\r" ? QStringLiteral("x\n") : QStringLiteral("\n");
        QVERIFY(text.endsWith(shown.repeated(100)));
        // Each break starts a new block, so there is one block more than there are breaks, the
        // last one empty here.
        QCOMPARE(text.count(u'\n'), box.document()->blockCount() - 1);
    }

    // Text the box would drop before anyone could see it is not laid out at all.
    void aFloodLaysOutNoMoreThanTheBoxKeeps()
    {
        const qint64 period = qint64(sizeof EndlessLines::line) - 1;
        // Dividing and multiplying by the period rounds down to whole lines, which lets the last
        // check expect a complete line at the end.
        const qint64 total = 8 * ReceiveLog::maxBytesPerDrain / period * period; // whole lines
        EndlessLines link(total);
        QPlainTextEdit box;
        ReceiveLog log(link, box.document());
        InsertCount inserted(box.document());
        int drains = 0;
        while (link.left() > 0) {
            log.drain();
            ++drains;
        }
        QVERIFY(inserted.chars <= qint64(drains) * ReceiveLog::maxChars);
        // A line's 38 bytes show as 37 characters, so laying out everything would come close to
        // the total, far over half of it.
        QVERIFY2(inserted.chars < total / 2, qPrintable(QString::number(inserted.chars)));
        QVERIFY(box.toPlainText().endsWith(QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz\n")));
    }

    void theListenerGetsEveryByteInOrder_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("piece");
        QTest::newRow("a few bytes") << qint64(5) << 5;
        QTest::newRow("more than the box keeps, at once") << qint64(3 << 20) << (3 << 20);
        QTest::newRow("more than the box keeps, in pieces") << qint64(3 << 20) << 100000;
    }
    void theListenerGetsEveryByteInOrder()
    {
        QFETCH(qint64, size);
        QFETCH(int, piece);
        QByteArray bytes(size, Qt::Uninitialized);
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        quint32 state = 7;
        for (char &b : bytes) {
            state = state * 1103515245u + 12345u;
            // The high byte is used because the low bits of such a generator repeat after a short
            // period.
            b = char(state >> 24); // every value, the line ends among them
        }
        RecordingComLink link;
        QPlainTextEdit box;
        ReceiveLog log(link, box.document());
        QByteArray heard;
        int calls = 0;
        // The bytes come as a view, so they are copied into heard during the call.
        log.setReceivedListener([&](QByteArrayView got, ArrivalTime) {
            heard.append(got);
            ++calls;
        });
        for (qint64 at = 0; at < size; at += piece) {
            // The last piece may be shorter: 3 145 728 bytes in pieces of 100 000 make 31 full
            // ones and one of 45 728, where mid stops at the end.
            link.receive(bytes.mid(at, piece));
            while (!link.incoming.empty())
                log.drain();
        }
        QCOMPARE(heard.size(), bytes.size());
        QVERIFY(heard == bytes);
        log.drain(); // nothing waiting: nothing to hear
        QVERIFY(calls >= 1);
        const int before = calls;
        log.drain();
        QCOMPARE(calls, before);
    }
};

// The box is a widget and needs a QApplication, which this macro creates when widgets are in use.
QTEST_MAIN(ReceiveLogTest)
#include "receivelog_test.moc"
