/*
 * Feeds batches of bytes to a LineSplitter and checks where lines end and which pieces belong to
 * the line before. linesOf rebuilds the lines by following each piece's continues and ended flags,
 * and returns an error text in place of the lines when a flag contradicts what came before, so a
 * table row fails on either. The later tests look at the pieces directly, for the cut at maxBytes
 * and for restart.
 */
#include "monitor/linesplitter.h"

#include <QTest>

using namespace ledterm;

// Lines as a reader sees them once each piece is put where it says: "+" marks an ended
// line, "…" one still open.
static QStringList linesOf(const QByteArrayList &chunks)
{
    // One splitter takes all the chunks, since an open line or a CR at the end of a batch has to
    // be remembered into the next feed.
    LineSplitter splitter;
    QByteArrayList lines;
    QList<bool> ended;
    for (const QByteArray &chunk : chunks) {
        for (const LineSplitter::Piece &piece : splitter.feed(chunk)) {
            if (piece.continues) {
                const bool open = !lines.isEmpty() && !ended.back();
                // An ended line may still grow by the LF of its CR: "OK\r" then "\nnext" first
                // gives an ended 4f 4b 0d, and the lone "\n" makes it 4f 4b 0d 0a.
                const bool lfOfCr = !lines.isEmpty() && lines.back().endsWith('\r') && piece.bytes == "\n";
                if (!open && !lfOfCr)
                    return {QStringLiteral("a piece continues a line that it cannot continue")};
                lines.back() += piece.bytes;
                // The latest piece decides: "D1", "=2", "4\r\n" leave the line open twice, then
                // ended.
                ended.back() = piece.ended;
            } else {
                if (!lines.isEmpty() && !ended.back())
                    return {QStringLiteral("a new line while the one before is open")};
                lines << piece.bytes;
                ended << piece.ended;
            }
        }
    }
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i)
        out << QString::fromLatin1(lines[i].toHex(' ')) + (ended[i] ? u'+' : u'…');
    return out;
}

class LineSplitterTest : public QObject {
    Q_OBJECT
private slots:
    void splits_data()
    {
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR, LF and CR LF each end one line")
            << QByteArrayList{"a\rb\nc\r\nd"} << QStringList{"61 0d+", "62 0a+", "63 0d 0a+", "64…"};
        QTest::newRow("LF CR is two ends") << QByteArrayList{"a\n\r"} << QStringList{"61 0a+", "0d+"};
        QTest::newRow("CR CR is two lines") << QByteArrayList{"\r\r"} << QStringList{"0d+", "0d+"};
        QTest::newRow("CR LF split between batches")
            << QByteArrayList{"OK\r", "\nnext"} << QStringList{"4f 4b 0d 0a+", "6e 65 78 74…"};
        // The pairing works once: after 0d 0a the line no longer ends in CR, so the second LF is a
        // line of its own.
        QTest::newRow("a LF after CR in a later batch, then another LF")
            << QByteArrayList{"\r", "\n", "\n"} << QStringList{"0d 0a+", "0a+"};
        QTest::newRow("a line over three batches")
            << QByteArrayList{"D1", "=2", "4\r\n"} << QStringList{"44 31 3d 32 34 0d 0a+"};
        QTest::newRow("an open line ended by a LF in the next batch")
            << QByteArrayList{"ab", "\n"} << QStringList{"61 62 0a+"};
        QTest::newRow("empty batches change nothing") << QByteArrayList{"", "x", ""} << QStringList{"78…"};
        // The length is given because the literal holds a NUL, at which a plain conversion would
        // stop.
        QTest::newRow("NUL and high bytes are line bytes")
            << QByteArrayList{QByteArray("\0\xff\r", 3)} << QStringList{"00 ff 0d+"};
    }
    void splits()
    {
        QFETCH(QByteArrayList, chunks);
        QFETCH(QStringList, lines);
        QCOMPARE(linesOf(chunks), lines);
    }

    // A stream with no line end is cut at the bound, also across batches, so no entry
    // grows without end.
    void aLineWithoutEndIsCutAtTheBound()
    {
        // Two full lines and five bytes over: two pieces end by the cut and the last stays open.
        // The first 100 bytes go in alone, so the bound must count what an earlier batch left.
        const QByteArray run(LineSplitter::maxBytes * 2 + 5, 'x');
        LineSplitter splitter;
        std::vector<LineSplitter::Piece> pieces = splitter.feed(run.first(100));
        for (auto &p : splitter.feed(run.sliced(100)))
            pieces.push_back(std::move(p));
        qsizetype longest = 0;
        qsizetype open = 0;
        int endedCount = 0;
        for (const auto &p : pieces) {
            // Length of the line so far, not of the piece: a continuing piece adds to it, a new
            // line starts it again.
            open = p.continues ? open + p.bytes.size() : p.bytes.size();
            longest = std::max(longest, open);
            endedCount += p.ended;
        }
        QCOMPARE(longest, LineSplitter::maxBytes);
        QCOMPARE(endedCount, 2);
        QVERIFY(!pieces.back().ended);
        // A CR right after a cut is an empty line of its own, not the end of the cut one.
        LineSplitter exact;
        const auto cut = exact.feed(QByteArray(LineSplitter::maxBytes, 'y') + '\r');
        QCOMPARE(cut.size(), size_t(2));
        QCOMPARE(cut[1].bytes, QByteArray("\r"));
    }

    void restartForgetsAnOpenLineAndAPendingCr()
    {
        LineSplitter splitter;
        splitter.feed("ab\r");
        splitter.restart();
        // Without the restart this LF would complete the CR LF and come as a continuing piece;
        // after it, the LF is an empty line and "c" opens the next.
        const auto pieces = splitter.feed("\nc");
        QCOMPARE(pieces.size(), size_t(2));
        QVERIFY(!pieces[0].continues);
        QCOMPARE(pieces[0].bytes, QByteArray("\n"));
    }
};

QTEST_GUILESS_MAIN(LineSplitterTest)
#include "linesplitter_test.moc"
