#include "module/replyqueue.h"

#include <QRegularExpression>
#include <QTest>

using namespace ledemu;

namespace {

// Writes n bytes of what waits, as the line would, and keeps them as the reader gets them.
void writeOut(ReplyQueue &queue, std::size_t n, QByteArray &read)
{
    const std::string_view waiting = queue.waiting().substr(0, n);
    read.append(waiting.data(), qsizetype(waiting.size()));
    queue.sent(waiting.size());
}

} // namespace

// The replies that wait for the line: bounded, and only ever dropped whole.
class ReplyQueueTest : public QObject {
    Q_OBJECT
private slots:
    void dropsWholeReplies_data()
    {
        QTest::addColumn<int>("bound");
        // "+text" queues a reply, "-n" writes n bytes out.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("read"); // everything the reader gets, the rest drained
        QTest::addColumn<int>("droppedReplies");
        QTest::addColumn<int>("droppedBytes");

        QTest::newRow("within the bound nothing goes")
            << 20 << QStringList{"+aaaa", "+bbbb"} << QByteArray("aaaabbbb") << 0 << 0;
        QTest::newRow("over it the oldest goes")
            << 10 << QStringList{"+aaaa", "+bbbb", "+cccc"} << QByteArray("bbbbcccc") << 1 << 4;
        QTest::newRow("the one on its way out stays whole, the next goes")
            << 10 << QStringList{"+aaaa", "+bbbb", "-2", "+cccc", "+dddd"} << QByteArray("aaaaccccdddd") << 1 << 4;
        QTest::newRow("a long reply pushes out several")
            << 10 << QStringList{"+aa", "+bb", "+cc", "+dd", "+eeeeeeee"} << QByteArray("ddeeeeeeee") << 3 << 6;
        QTest::newRow("the newest stays, even alone over the bound")
            << 4 << QStringList{"+aa", "+bbbbbbbb"} << QByteArray("bbbbbbbb") << 1 << 2;
        QTest::newRow("written out whole, the next may go")
            << 8 << QStringList{"+aaaa", "-4", "+bbbb", "+cccc", "+dddd"} << QByteArray("aaaaccccdddd") << 1 << 4;
        QTest::newRow("a write across replies: the one cut into stays")
            << 8 << QStringList{"+aaaa", "+bbbb", "-6", "+cccc", "+dddd"} << QByteArray("aaaabbbbdddd") << 1 << 4;
    }
    void dropsWholeReplies()
    {
        QFETCH(int, bound);
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, read);
        QFETCH(int, droppedReplies);
        QFETCH(int, droppedBytes);
        ReplyQueue queue{std::size_t(bound)};
        QByteArray got;
        for (const QString &step : steps) {
            if (step.startsWith(u'+'))
                queue.push(step.mid(1).toStdString());
            else
                writeOut(queue, step.mid(1).toULongLong(), got);
        }
        const ReplyQueue::Dropped dropped = queue.takeDropped();
        writeOut(queue, queue.size(), got);
        QCOMPARE(got, read);
        QVERIFY(queue.empty());
        QCOMPARE(dropped.replies, long(droppedReplies));
        QCOMPARE(dropped.bytes, std::size_t(droppedBytes));
        QCOMPARE(queue.droppedInAll(), long(droppedReplies));
        QCOMPARE(queue.takeDropped().replies, 0L);
    }

    // Many short lines, written out in odd-sized pieces now and then: the reader gets whole
    // lines in their order, and every line is either read or counted as dropped.
    void aFloodOfLinesReadsAsWholeLines()
    {
        ReplyQueue queue(100);
        QByteArray got;
        const int lines = 5000;
        for (int i = 0; i < lines; ++i) {
            queue.push("D" + std::to_string(1 + i % 8) + "=" + std::to_string(i) + "\r\n");
            if (i % 7 == 0)
                writeOut(queue, std::size_t(i % 13), got);
            QVERIFY(queue.size() <= 100 + 12); // the bound, and at most the one on its way out over it
        }
        writeOut(queue, queue.size(), got);

        const QList<QByteArray> read = got.split('\n');
        QCOMPARE(read.last(), QByteArray()); // ends with a whole line
        const QRegularExpression form(QStringLiteral("^D([1-8])=(\\d+)\r$"));
        int previous = -1;
        for (qsizetype i = 0; i + 1 < read.size(); ++i) {
            const QRegularExpressionMatch m = form.match(QString::fromLatin1(read[i]));
            QVERIFY2(m.hasMatch(), read[i].constData());
            const int value = m.captured(2).toInt();
            QVERIFY2(value > previous && m.captured(1).toInt() == 1 + value % 8, read[i].constData());
            previous = value;
        }
        QCOMPARE(previous, lines - 1); // the newest is never dropped
        QVERIFY(queue.droppedInAll() > 0);
        QCOMPARE(queue.droppedInAll() + (read.size() - 1), qsizetype(lines));
    }
};

QTEST_APPLESS_MAIN(ReplyQueueTest)
#include "replyqueue_test.moc"
