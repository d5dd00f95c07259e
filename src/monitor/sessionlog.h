#pragma once

#include "device/registerpairing.h"
#include "linesplitter.h"
#include "serial/arrival.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QString>
#include <QTime>

class QTimer;

#include <chrono>
#include <deque>
#include <functional>

namespace ledterm {

// Everything that went over the line, oldest first: each byte sent with what caused it
// and the register write the device makes of it, the received bytes as text lines, and
// the port's events. Holds the newest maxEntries (fewer when received lines pass
// maxReceivedBytes); an entry's text is made only when a
// view asks for it, so appending costs the same however long the log is. Views hear of
// new entries at most every publishMs: under a flood a view then lays out and paints a
// few times a second, not once per batch the drain takes.
class SessionLog : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr qsizetype maxEntries = 100'000;
    // And no more received lines than hold this many bytes: a flood of long lines would
    // otherwise keep about 10 MB (its bytes and entries), more than the whole window uses.
    static constexpr qsizetype maxReceivedBytes = 1 << 20;
    static constexpr int publishMs = 200;
    using Clock = std::function<QTime()>;

    explicit SessionLog(QObject *parent = nullptr);

    // Where the entries' times come from (the local time by default).
    void setClock(Clock clock)
    {
        m_clock = std::move(clock);
        m_localClock = false;
    }

    void portOpened(const QString &settingsText);
    void portOpenFailed(const QString &settingsText, const QString &reason);
    void portClosed(const QString &settingsText);
    void portLost(const QString &settingsText);
    // A handler starts sending; pairsFromStart: it means its first byte as an address (a
    // sequence), rather than one byte at a time that the user pairs (the value entry).
    void handlerStarts(bool pairsFromStart);
    // portOpen: whether the byte went out, as the port's owner knows it; a byte sent while
    // none is open went nowhere.
    // at: when the byte went, when it is told later (none: now).
    void byteSent(quint8 value, const QString &cause, bool portOpen, ArrivalTime at = {});
    // Received bytes, stamped with when they came (now when no time is given).
    void bytesReceived(QByteArrayView bytes, ArrivalTime at = {});
    // A line that tells the reader something about what follows; no byte of the line.
    void note(const QString &text);
    // Empties the log; the device's pairing goes on as it was.
    void clear();

    // Entries dropped from the oldest end since the log was last emptied.
    qint64 dropped() const { return m_dropped; }
    // The entries held, oldest first, whether views have heard of them yet or not.
    qsizetype size() const { return qsizetype(m_entries.size()); }
    QString entryText(qsizetype entry) const;
    // The whole log as text, one entry a line, each line ended by LF.
    QString text() const;
    // Tells the views now what changed since they last heard (a timer does it otherwise).
    void publish();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void droppedChanged(qint64 dropped);

private:
    enum class Kind : quint8 { Sent, Received, Opened, OpenFailed, Closed, Lost, Note };
    enum class Role : quint8 {
        NotOpen,        // sent while no port was open: nothing went out
        AddressWaiting, // an address whose data has not come yet
        Address,
        AddressUnpaired, // an address whose data never came before the port opened again
        Data,
        DataShifted, // a byte its handler meant as an address, taken as data
    };
    // Small and flat, as a flood fills the log with them: texts are kept once each in a
    // table, and received lines' bytes one after another in one store.
    struct Entry {
        int msOfDay;
        Kind kind;
        Role role = Role::NotOpen;
        quint8 byte = 0;
        quint8 address = 0;        // the address a data byte completes
        bool otherHandler = false; // that address came from another handler
        bool ended = false;        // a received line is complete
        quint16 byteCount = 0;     // a received line's bytes, from byteStart in the store
        quint32 text = 0;          // the cause of a byte; the settings text of a port event
        quint32 detail = 0;        // why an open failed; the cause of a data byte's address
        qint64 byteStart = 0;
    };

    quint32 intern(const QString &text);
    QByteArray bytesOf(const Entry &entry) const;
    void storeBytes(Entry &entry, const QByteArray &bytes);
    void append(Entry entry);
    void dropOldest();
    Entry *entryAt(qint64 serial);
    void changed(qint64 serial);
    void schedulePublish();
    void portEvent(Kind kind, const QString &settingsText, const QString &detail = {});
    int now() const;
    int timeOf(ArrivalTime at) const;
    static bool isLater(int a, int b);

    std::deque<Entry> m_entries;
    std::deque<char> m_bytes; // received lines' bytes, oldest first
    qint64 m_bytesFirst = 0;  // the store's place of m_bytes.front()
    QStringList m_strings{QString()};
    QHash<QString, quint32> m_stringIds;
    qint64 m_firstSerial = 0; // the serial number of m_entries.front(); serials never repeat
    qint64 m_dropped = 0;
    Clock m_clock;
    bool m_localClock = true; // m_clock is the local time; now() reads it once a second
    mutable std::chrono::steady_clock::time_point m_localAt{};
    mutable int m_localMs = -1;

    RegisterPairing m_pairing;
    qint64 m_waitingSerial = -1; // the entry of the address that waits for its data
    QString m_waitingCause;
    qint64 m_waitingHandler = -1;
    qint64 m_handler = 0;      // counts the handlers that started
    qint64 m_handlerBytes = 0; // bytes the running handler sent so far
    bool m_pairsFromStart = false;
    LineSplitter m_lines;
    qint64 m_lineSerial = -1; // the entry of the newest received line

    // What the views know: rows from this serial on, this many; and the oldest entry
    // that changed in place since they last heard.
    qint64 m_viewFirst = 0;
    int m_viewCount = 0;
    qint64 m_changedFrom = -1;
    QTimer *m_publishTimer = nullptr;
};

} // namespace ledterm
