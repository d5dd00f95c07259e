#include "sessionlog.h"

#include "codepage1250.h"
#include "device/registerwrite.h"
#include "words/refusals.h"

#include <QTimer>

#include <algorithm>

namespace ledterm {
namespace {

QString timeText(int msOfDay)
{
    return QTime::fromMSecsSinceStartOfDay(msOfDay).toString(QStringLiteral("HH:mm:ss.zzz"));
}

// The line's characters without its end; control bytes as their visible pictures (␛),
// so that noise on the line shows as something. NUL is �, as in the receive box: the
// window's fonts have no ␀, and one symbol for it in both places reads as the same byte.
QString lineText(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        // Line ends are skipped here but still appear in the hex dump that entryText() adds.
        const quint8 b = quint8(c);
        if (b == '\r' || b == '\n')
            continue;
        // The control pictures follow the order of the control codes, so ESC, 0x1B, becomes 0x2400
        // + 0x1B = U+241B. DEL lies outside that range and has its picture at U+2421.
        if (b == 0)
            text += QChar(decodeCodePage1250(b));
        else if (b < 0x20)
            text += QChar(char16_t(0x2400 + b));
        else if (b == 0x7F)
            text += QChar(char16_t(0x2421));
        else
            text += QChar(decodeCodePage1250(b));
    }
    return text;
}

} // namespace

SessionLog::SessionLog(QObject *parent)
    : QAbstractListModel(parent)
    , m_clock([] { return QTime::currentTime(); })
    , m_publishTimer(new QTimer(this))
{
    m_publishTimer->setSingleShot(true);
    m_publishTimer->setInterval(publishMs);
    connect(m_publishTimer, &QTimer::timeout, this, &SessionLog::publish);
}

void SessionLog::schedulePublish()
{
    // A running timer is not restarted; otherwise a steady stream of bytes would put the update
    // off again and again.
    if (!m_publishTimer->isActive())
        m_publishTimer->start();
}

void SessionLog::publish()
{
    m_publishTimer->stop();
    // Rows dropped from the oldest end first, then the rows added, then those changed.
    const qint64 gone = std::min<qint64>(m_firstSerial - m_viewFirst, m_viewCount);
    // For example, the views know serials 0 to 9 while the log now holds 3 to 14: three rows are
    // removed, which leaves 3 to 9, and then five are inserted, 10 to 14. The counts change
    // between the begin and end calls, as the model's contract asks.
    if (gone > 0) {
        beginRemoveRows({}, 0, int(gone - 1));
        m_viewFirst += gone;
        m_viewCount -= int(gone);
        endRemoveRows();
    }
    // When all the known rows are gone, the log may have dropped entries the views never heard of;
    // these are skipped by starting at the oldest one still held.
    if (m_viewCount == 0)
        m_viewFirst = m_firstSerial;
    const qint64 end = m_firstSerial + qint64(m_entries.size());
    const qint64 known = m_viewFirst + m_viewCount; // rows after it are new to the views
    const qint64 added = end - known;
    if (added > 0) {
        beginInsertRows({}, m_viewCount, int(m_viewCount + added - 1));
        m_viewCount += int(added);
        endInsertRows();
    }
    // A changed entry may have been dropped since, so the range starts no earlier than the first
    // row in view. It ends before the rows just inserted, which the views read afresh anyway.
    const qint64 from = std::max(m_changedFrom, m_viewFirst);
    if (m_changedFrom >= 0 && from < known)
        emit dataChanged(index(int(from - m_viewFirst)), index(int(known - 1 - m_viewFirst)), {Qt::DisplayRole});
    m_changedFrom = -1;
}

quint32 SessionLog::intern(const QString &text)
{
    // Id 0 stands for no text. Other ids are positions in m_strings, so strings must not be
    // removed or reordered while entries refer to them.
    if (text.isEmpty())
        return 0;
    const auto found = m_stringIds.constFind(text);
    if (found != m_stringIds.constEnd())
        return *found;
    const auto id = quint32(m_strings.size());
    m_strings.append(text);
    m_stringIds.insert(text, id);
    return id;
}

QByteArray SessionLog::bytesOf(const Entry &entry) const
{
    QByteArray bytes(entry.byteCount, Qt::Uninitialized);
    // byteStart counts from the first byte ever stored, not from the front of the store: with
    // m_bytesFirst at 1000, a start of 1040 is position 40. Dropping old bytes therefore leaves
    // the entries' starts valid.
    const auto from = m_bytes.begin() + (entry.byteStart - m_bytesFirst);
    std::copy(from, from + entry.byteCount, bytes.data());
    return bytes;
}

void SessionLog::storeBytes(Entry &entry, const QByteArray &bytes)
{
    // An entry's bytes must lie together, so one that already has bytes may grow only while they
    // are the newest in the store. LineSplitter cuts long lines, which keeps the count well within
    // 16 bits.
    if (entry.byteCount == 0)
        entry.byteStart = m_bytesFirst + qint64(m_bytes.size());
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    entry.byteCount = quint16(entry.byteCount + bytes.size());
}

int SessionLog::now() const
{
    if (!m_localClock)
        return m_clock().msecsSinceStartOfDay();
    // The local time costs a time zone conversion, and every byte sent asks for it (240 a
    // second at the line's speed): read once a second, and counted on by the steady clock.
    using namespace std::chrono;
    constexpr int day = 24 * 60 * 60 * 1000;
    const steady_clock::time_point t = steady_clock::now();
    if (m_localMs < 0 || t - m_localAt >= seconds(1) || t < m_localAt) {
        m_localAt = t;
        m_localMs = m_clock().msecsSinceStartOfDay();
    }
    return int((m_localMs + duration_cast<milliseconds>(t - m_localAt).count()) % day);
}

// The time of day bytes came: the log's clock now, less how long ago they came.
int SessionLog::timeOf(ArrivalTime at) const
{
    // A default arrival time means that none is known, so the present time is used.
    if (at == ArrivalTime{})
        return now();
    using namespace std::chrono;
    constexpr qint64 day = 24 * 60 * 60 * 1000;
    const qint64 ago = qMax<qint64>(0, duration_cast<milliseconds>(steady_clock::now() - at).count());
    // Wraps across midnight: bytes that came 200 ms ago, when it is now 50 ms past midnight, give
    // -150 and so 23:59:59.850.
    return int(((now() - ago) % day + day) % day);
}

// Whether time of day a comes after b, across midnight too (by less than half a day).
bool SessionLog::isLater(int a, int b)
{
    constexpr int day = 24 * 60 * 60 * 1000;
    // With a at 100 ms after midnight and b at 100 ms before it, ahead is 200 ms and a is later.
    // The other way round it is nearly a whole day, so the answer is false; equal times give false
    // too.
    const int ahead = ((a - b) % day + day) % day;
    return ahead > 0 && ahead < day / 2;
}

void SessionLog::append(Entry entry)
{
    m_entries.push_back(std::move(entry));
    dropOldest();
    schedulePublish();
}

void SessionLog::dropOldest()
{
    // Counts the entries to drop from the front, first for the bound on entries and then for the
    // bound on bytes. Entries without bytes that lie in between go as well, since only a whole
    // front part can be dropped.
    qsizetype excess = std::max<qsizetype>(qsizetype(m_entries.size()) - maxEntries, 0);
    // The dropped entries' bytes are the oldest in the store.
    qsizetype bytes = 0;
    auto e = m_entries.begin();
    for (; e != m_entries.begin() + excess; ++e)
        bytes += e->byteCount;
    // Then as many more as the received bytes' bound asks for.
    for (; qsizetype(m_bytes.size()) - bytes > maxReceivedBytes && e != m_entries.end(); ++e, ++excess)
        bytes += e->byteCount;
    if (excess <= 0)
        return;
    // Bytes and entries leave together and both bases advance by the same amounts, which keeps
    // byteStart and all remembered serials right.
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + bytes);
    m_bytesFirst += bytes;
    m_entries.erase(m_entries.begin(), m_entries.begin() + excess);
    m_firstSerial += excess;
    m_dropped += excess;
    emit droppedChanged(m_dropped);
}

SessionLog::Entry *SessionLog::entryAt(qint64 serial)
{
    // Gives nullptr for -1 and for entries already dropped or cleared, so callers may hold on to a
    // serial. The pointer itself is for use at once, before entries are added or dropped.
    const qint64 row = serial - m_firstSerial;
    if (serial < 0 || row < 0 || row >= qint64(m_entries.size()))
        return nullptr;
    return &m_entries[size_t(row)];
}

void SessionLog::changed(qint64 serial)
{
    // Only the lowest changed serial is kept; publish() reports the known rows from there on as
    // changed, which may include some that are not.
    if (m_changedFrom < 0 || serial < m_changedFrom)
        m_changedFrom = serial;
    schedulePublish();
}

void SessionLog::portEvent(Kind kind, const QString &settingsText, const QString &detail)
{
    Entry entry{now(), kind};
    entry.text = intern(settingsText);
    entry.detail = intern(detail);
    append(std::move(entry));
}

void SessionLog::portOpened(const QString &settingsText)
{
    // The device is taken to start afresh: the next byte is an address.
    if (Entry *waiting = entryAt(m_waitingSerial)) {
        // An address still waiting from the previous session can no longer get its data, so it is
        // marked before its serial is forgotten.
        waiting->role = Role::AddressUnpaired;
        changed(m_waitingSerial);
    }
    m_waitingSerial = -1;
    m_pairing.restart();
    m_lines.restart();
    portEvent(Kind::Opened, settingsText);
}

void SessionLog::portOpenFailed(const QString &settingsText, const QString &reason)
{
    portEvent(Kind::OpenFailed, settingsText, reason);
}

void SessionLog::portClosed(const QString &settingsText)
{
    portEvent(Kind::Closed, settingsText);
}

void SessionLog::portLost(const QString &settingsText)
{
    portEvent(Kind::Lost, settingsText);
}

void SessionLog::handlerStarts(bool pairsFromStart)
{
    ++m_handler;
    m_handlerBytes = 0;
    m_pairsFromStart = pairsFromStart;
}

void SessionLog::byteSent(quint8 value, const QString &cause, bool portOpen, ArrivalTime at)
{
    Entry entry{timeOf(at), Kind::Sent};
    entry.byte = value;
    entry.text = intern(cause);
    const qint64 place = m_handlerBytes++;
    if (!portOpen) {
        append(std::move(entry));
        return;
    }
    const std::optional<quint8> address = m_pairing.take(value);
    if (!address) {
        entry.role = Role::AddressWaiting;
        m_waitingSerial = m_firstSerial + qint64(m_entries.size());
        m_waitingCause = cause;
        m_waitingHandler = m_handler;
        append(std::move(entry));
        return;
    }
    if (Entry *waiting = entryAt(m_waitingSerial)) {
        waiting->role = Role::Address;
        changed(m_waitingSerial);
    }
    m_waitingSerial = -1;
    entry.address = *address;
    entry.otherHandler = m_waitingHandler != m_handler;
    entry.detail = intern(m_waitingCause);
    entry.role = (m_pairsFromStart && place % 2 == 0) ? Role::DataShifted : Role::Data;
    append(std::move(entry));
}

void SessionLog::bytesReceived(QByteArrayView bytes, ArrivalTime at)
{
    std::vector<LineSplitter::Piece> pieces = m_lines.feed(bytes);
    if (pieces.empty())
        return;
    const int time = timeOf(at);
    std::vector<Entry> added;
    added.reserve(pieces.size());
    for (LineSplitter::Piece &piece : pieces) {
        if (piece.continues) {
            // The line's bytes are the newest in the store, so they grow in place.
            if (!added.empty()) {
                storeBytes(added.back(), piece.bytes);
                added.back().ended = piece.ended;
                continue;
            }
            // The line keeps the time of its first bytes. If it has been dropped or cleared
            // meanwhile, the rest falls through and becomes an entry of its own.
            if (Entry *line = entryAt(m_lineSerial)) {
                storeBytes(*line, piece.bytes);
                line->ended = piece.ended;
                changed(m_lineSerial);
                continue;
            }
        }
        Entry entry{time, Kind::Received};
        storeBytes(entry, piece.bytes);
        entry.ended = piece.ended;
        added.push_back(std::move(entry));
    }
    if (added.empty())
        return;
    // The drain that brings received bytes may run after bytes were sent (a sequence's
    // pauses hold it back): the lines go where their time puts them, before the bytes sent
    // and the notes made since they came, never before another received line or a port's
    // event.
    size_t place = m_entries.size();
    // With lines that came at .250, an entry sent at .300 ends up after them and one sent at .200
    // or .250 stays before them. Stopping at received lines also keeps the entries in the order of
    // their bytes in the store, which dropOldest() relies on.
    while (place > 0 && (m_entries[place - 1].kind == Kind::Sent || m_entries[place - 1].kind == Kind::Note)
           && isLater(m_entries[place - 1].msOfDay, time))
        --place;
    const qint64 serial = m_firstSerial + qint64(place);
    const auto count = qint64(added.size());
    const bool inside = place < m_entries.size();
    m_entries.insert(m_entries.begin() + qsizetype(place), std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
    // A waiting address behind the insertion point moves back with its entry: with lines inserted
    // at serial 13, two of them, a waiting 14 becomes 16. The value -1 is below any serial and
    // stays as it is.
    if (m_waitingSerial >= serial)
        m_waitingSerial += count;
    m_lineSerial = serial + count - 1;
    // The views hear of it as rows added at the end and every row from here on changed.
    if (inside)
        changed(serial);
    // Comes after the serials are set; it drops from the front and moves m_firstSerial along, so
    // they remain valid.
    dropOldest();
    schedulePublish();
}

void SessionLog::note(const QString &text)
{
    Entry entry{now(), Kind::Note};
    entry.text = intern(text);
    append(std::move(entry));
}

void SessionLog::clear()
{
    beginResetModel();
    // Numbering goes on after the cleared entries instead of starting again, so that serials still
    // remembered find nothing rather than a new entry. The pairing is left alone, because clearing
    // the log does not change what the device waits for.
    m_firstSerial += qint64(m_entries.size());
    m_entries.clear();
    m_bytesFirst += qint64(m_bytes.size());
    m_bytes.clear();
    m_dropped = 0;
    m_viewFirst = m_firstSerial;
    m_viewCount = 0;
    m_changedFrom = -1;
    endResetModel();
    emit droppedChanged(0);
}

int SessionLog::rowCount(const QModelIndex &parent) const
{
    // The rows the views have been told of, which may differ from the number of entries until the
    // next publish().
    return parent.isValid() ? 0 : m_viewCount;
}

QVariant SessionLog::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_viewCount)
        return {};
    // A row dropped since the views last heard shows empty until they hear.
    const qint64 entry = m_viewFirst + index.row() - m_firstSerial;
    if (entry < 0 || entry >= qint64(m_entries.size()))
        return QString();
    return entryText(entry);
}

QString SessionLog::entryText(qsizetype entry) const
{
    const Entry &e = m_entries[size_t(entry)];
    const QString time = timeText(e.msOfDay);
    const QString &text = m_strings.at(e.text);
    const QString &detail = m_strings.at(e.detail);
    switch (e.kind) {
    case Kind::Opened: return time + QStringLiteral("  port otevřen: ") + text;
    case Kind::OpenFailed:
        return time + QStringLiteral("  port nelze otevřít: ") + text + QStringLiteral(" – ") + detail;
    case Kind::Closed: return time + QStringLiteral("  port zavřen: ") + text;
    case Kind::Lost: return time + QStringLiteral("  spojení ztraceno: ") + text;
    case Kind::Received: {
        const QByteArray bytes = bytesOf(e);
        return time + QStringLiteral("  ← ") + lineText(bytes) + QStringLiteral("   [")
               + QString::fromLatin1(bytes.toHex(' ').toUpper()) + u']';
    }
    case Kind::Note: return time + QStringLiteral("  ") + text;
    case Kind::Sent: break;
    }
    QString out = time
                  + QStringLiteral("  → %1 (0x%2)")
                        .arg(e.byte)
                        .arg(QString::number(e.byte, 16).rightJustified(2, u'0').toUpper());
    if (!text.isEmpty())
        out += QStringLiteral("  [") + text + u']';
    out += QStringLiteral("  ");
    switch (e.role) {
    case Role::NotOpen: return out + QString::fromUtf16(portNotOpenWords);
    case Role::AddressWaiting: return out + QStringLiteral("adresa, čeká na data");
    case Role::Address: return out + QStringLiteral("adresa");
    case Role::AddressUnpaired: return out + QStringLiteral("adresa, data nepřišla");
    case Role::Data:
    case Role::DataShifted: break;
    }
    out += QStringLiteral("data k adrese %1").arg(e.address);
    if (e.otherHandler && !detail.isEmpty() && detail != text)
        out += QStringLiteral(" z [") + detail + u']';
    out += QStringLiteral(" ⇒ ") + describeRegisterWrite(e.address, e.byte);
    if (e.role == Role::DataShifted)
        out += QStringLiteral(" – páry posunuty");
    return out;
}

QString SessionLog::text() const
{
    QString out;
    if (m_dropped > 0)
        out += QStringLiteral("(vynecháno %1 starších záznamů)\n").arg(m_dropped);
    for (qsizetype entry = 0; entry < size(); ++entry)
        out += entryText(entry) + u'\n';
    return out;
}

} // namespace ledterm
