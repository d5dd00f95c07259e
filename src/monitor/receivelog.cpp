#include "receivelog.h"

#include "codepage1250.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace ledterm {
namespace {

constexpr char carriageReturn = 13;
constexpr char lineFeed = 10;
// How many bytes are read at once between looks at the clock.
constexpr qsizetype bytesPerRead = 1 << 16;
// Where a trim leaves the box, so that it does not come back on every tick.
constexpr qsizetype targetChars = ReceiveLog::maxChars - ReceiveLog::maxChars / 8;
constexpr qsizetype targetLines = ReceiveLog::maxLines - ReceiveLog::maxLines / 8;

// The last carriage return before end, or nullptr.
const char *lastBreak(const char *bytes, qsizetype end)
{
    const auto first = std::make_reverse_iterator(bytes + end);
    const auto last = std::make_reverse_iterator(bytes);
    const auto found = std::find(first, last, carriageReturn);
    return found == last ? nullptr : &*found;
}

// The characters the bytes of one line give: every byte but the line feeds.
qsizetype shownChars(const char *from, const char *to)
{
    return (to - from) - std::count(from, to, lineFeed);
}

} // namespace

ReceiveLog::ReceiveLog(ComLink &link, QTextDocument *text)
    : m_link(link)
    , m_doc(text)
    , m_raw(maxBytesPerDrain, Qt::Uninitialized)
    , m_batch(maxChars + 1, Qt::Uninitialized)
{
    // Nobody undoes the log; an undo history would keep every byte twice.
    m_doc->setUndoRedoEnabled(false);
}

ReceiveLog::Drained ReceiveLog::drain()
{
    QElapsedTimer clock;
    clock.start();
    if (m_raw.isEmpty()) {
        m_raw = QByteArray(maxBytesPerDrain, Qt::Uninitialized);
        m_batch = QString(maxChars + 1, Qt::Uninitialized);
    }
    char *raw = m_raw.data();
    qsizetype size = 0;
    bool emptied = false;
    // Read in pieces so that the listener's time counts against the tick's budget too.
    while (size < maxBytesPerDrain) {
        const qsizetype wanted = qMin(bytesPerRead, maxBytesPerDrain - size);
        const qsizetype n = m_link.readAvailable(raw + size, wanted);
        if (n > 0 && m_listener) {
            m_link.takeArrivals(n, m_runs);
            qsizetype at = size;
            for (const ReceivedRun &run : m_runs) {
                m_listener(QByteArrayView(raw + at, run.bytes), run.at);
                at += run.bytes;
            }
        }
        size += n;
        if (n < wanted) {
            emptied = true;
            break;
        }
        if (clock.elapsed() >= budgetMs)
            break;
    }
    m_receivedCode = emptied ? qint16(-1) : qint16(quint8(raw[size - 1]));
    if (size == 0)
        return {};

    // Only the part that the box would keep is laid out: a flood costs the box no more
    // than its bounds, however much arrives.
    bool alone = false;
    const qsizetype from = keptFrom(raw, size, alone);
    const qsizetype n = decode(raw + from, size - from);
    QTextDocument *doc = m_doc;
    QTextCursor end(doc);
    if (alone) {
        end.select(QTextCursor::Document); // the new text alone fills the box
        end.removeSelectedText();
    }
    const int joinedBlock = doc->blockCount() - 1;
    end.movePosition(QTextCursor::End);
    if (n > 0) {
        // Insert at the end through a cursor of our own: the cost does not grow with the
        // log, and the user's selection in the box stays as it is.
        m_batch.resize(n);
        end.insertText(m_batch); // the document copies it, so the buffer stays ours
        m_batch.resize(maxChars + 1);
    }
    trim(joinedBlock);
    return {true, lastBreak(raw, size) != nullptr};
}

// Where the part of the bytes that the box keeps begins, walking their lines from the
// newest. When the bytes alone pass a bound, none of the box's text stays (alone), and
// the part is the newest whole lines within the trim's target.
qsizetype ReceiveLog::keptFrom(const char *bytes, qsizetype size, bool &alone) const
{
    qsizetype chars = 0;
    qsizetype lines = 1;
    qsizetype withinTarget = size;
    qsizetype end = size;
    for (;;) {
        const char *crAt = lastBreak(bytes, end);
        const qsizetype lineStart = crAt ? crAt - bytes + 1 : 0;
        chars += qMin(shownChars(bytes + lineStart, bytes + end), maxLineChars);
        if (chars > maxChars || lines > maxLines) {
            alone = true;
            return withinTarget;
        }
        if (chars <= targetChars && lines <= targetLines)
            withinTarget = lineStart;
        if (!crAt) {
            alone = false;
            return 0;
        }
        ++chars; // the line break
        ++lines;
        end = lineStart - 1;
    }
}

// Writes the characters of the bytes into the batch, each line cut to its newest
// characters; returns how many.
qsizetype ReceiveLog::decode(const char *bytes, qsizetype size)
{
    char16_t *out = reinterpret_cast<char16_t *>(m_batch.data());
    qsizetype n = 0;
    const char *const end = bytes + size;
    for (const char *line = bytes; line < end;) {
        const char *lineEnd = std::find(line, end, carriageReturn);
        for (qsizetype excess = shownChars(line, lineEnd) - maxLineChars; excess > 0; ++line) {
            if (*line != lineFeed)
                --excess;
        }
        for (; line < lineEnd; ++line) {
            if (*line != lineFeed)
                out[n++] = decodeCodePage1250(quint8(*line));
        }
        if (lineEnd < end) {
            out[n++] = u'\n'; // the box stores each line break as one paragraph break
            ++line;
        }
    }
    return n;
}

void ReceiveLog::releaseBuffers()
{
    m_raw = QByteArray();
    m_batch = QString();
}

void ReceiveLog::clear()
{
    m_doc->clear();
}

// Brings the box back within its bounds after an append to the line joinedBlock.
void ReceiveLog::trim(int joinedBlock)
{
    QTextDocument *doc = m_doc;
    // The line the new text was appended to loses its oldest characters.
    const QTextBlock joined = doc->findBlockByNumber(joinedBlock);
    if (const qsizetype excess = joined.length() - 1 - maxLineChars; excess > 0) {
        QTextCursor front(joined);
        front.setPosition(joined.position() + int(excess + maxLineChars / 8), QTextCursor::KeepAnchor);
        front.removeSelectedText();
    }
    // Then the oldest whole lines, as many as either bound asks for.
    int upTo = 0;
    if (const qsizetype excess = doc->characterCount() - 1 - maxChars; excess > 0) {
        const QTextBlock block = doc->findBlock(int(excess + maxChars - targetChars));
        upTo = block.next().isValid() ? block.next().position() : doc->characterCount() - 1;
    }
    if (const qsizetype excess = doc->blockCount() - maxLines; excess > 0)
        upTo = qMax(upTo, doc->findBlockByNumber(int(excess + maxLines - targetLines)).position());
    if (upTo == 0)
        return;
    QTextCursor start(doc);
    start.setPosition(qMin(upTo, doc->characterCount() - 1), QTextCursor::KeepAnchor);
    start.removeSelectedText();
}

} // namespace ledterm
