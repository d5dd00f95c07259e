#include "receivelog.h"

#include "codepage1250.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace ledterm {
namespace {

constexpr qint16 carriageReturn = 13;
constexpr qint16 lineFeed = 10;
// How many bytes are shown at once between looks at the clock.
constexpr int bytesPerBatch = 32768;

} // namespace

ReceiveLog::ReceiveLog(ComLink &link, QPlainTextEdit *box)
    : m_link(link)
    , m_box(box)
    , m_batch(bytesPerBatch, Qt::Uninitialized)
    , m_rawBatch(bytesPerBatch, Qt::Uninitialized)
{
    // Nobody undoes the log; an undo history would keep every byte twice.
    m_box->document()->setUndoRedoEnabled(false);
}

void ReceiveLog::drain()
{
    QElapsedTimer clock;
    clock.start();
    bool appended = false;
    bool lineEnded = false;
    for (;;) {
        // Bytes are taken in batches so that the time spent showing them counts against
        // the tick's budget too.
        char16_t *out = reinterpret_cast<char16_t *>(m_batch.data());
        char *raw = m_rawBatch.data();
        qsizetype n = 0;
        qsizetype rawCount = 0;
        for (int taken = 0; taken < bytesPerBatch; ++taken) {
            m_receivedCode = m_link.READBYTE();
            if (m_receivedCode == -1)
                break;
            if (m_receivedCode >= 0 && m_receivedCode <= 0xFF)
                raw[rawCount++] = char(m_receivedCode);
            if (m_receivedCode == carriageReturn) {
                out[n++] = u'\n'; // the box stores each line break as one paragraph break
                lineEnded = true;
            } else if (m_receivedCode >= 0 && m_receivedCode <= 0xFF && m_receivedCode != lineFeed) {
                out[n++] = decodeCodePage1250(quint8(m_receivedCode));
            }
        }
        if (rawCount > 0 && m_listener)
            m_listener(QByteArrayView(raw, rawCount));
        if (n > 0) {
            m_batch.resize(n);
            append(m_batch); // the document copies it, so the buffer stays ours
            m_batch.resize(bytesPerBatch);
            appended = true;
        }
        if (m_receivedCode == -1 || clock.elapsed() >= budgetMs)
            break;
    }
    if (!appended)
        return;
    trim();
    // The box is one line high: keep the newest text in view. A line just ended leaves an
    // empty line last; the line it ended is the newest text, so that one shows.
    QScrollBar *bar = m_box->verticalScrollBar();
    const QTextDocument *doc = m_box->document();
    const bool endsWithBreak = doc->blockCount() > 1 && doc->lastBlock().length() == 1;
    bar->setValue(qMax(bar->minimum(), bar->maximum() - (endsWithBreak ? 1 : 0)));
    // One repaint per drain however many lines arrived: the screen cannot show more.
    if (lineEnded)
        m_box->viewport()->repaint();
}

void ReceiveLog::clear()
{
    m_box->clear();
}

void ReceiveLog::append(const QString &text)
{
    // Insert at the end through a cursor of our own: the cost does not grow with the log,
    // and the user's selection in the box stays as it is.
    QTextCursor end(m_box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
}

void ReceiveLog::trim()
{
    QTextDocument *doc = m_box->document();
    const qsizetype excess = doc->characterCount() - 1 - maxChars;
    if (excess <= 0)
        return;
    // Drop the oldest whole lines that hold the excess, and an eighth more, so that the
    // trimming does not come back on every tick. A single line longer than the bound loses
    // its oldest characters.
    const int cut = int(excess + maxChars / 8);
    QTextBlock block = doc->findBlock(cut);
    int upTo = cut;
    if (block.isValid() && block.next().isValid())
        upTo = block.next().position();
    QTextCursor start(doc);
    start.setPosition(qMin(upTo, doc->characterCount() - 1), QTextCursor::KeepAnchor);
    start.removeSelectedText();
}

} // namespace ledterm
