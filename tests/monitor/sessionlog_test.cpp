#include "monitor/sessionlog.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <random>

using namespace ledterm;

namespace {

// Plays a session from words: "open", "close", "lost", "fail", "entry 1" (a byte typed
// into the value entry box), "DISPLEJ ZAP: 12 1" (a handler that sends its own pairs, or
// one byte).
// Whether the port is open is the script's to know, as it is the port's owner's in the
// window; kept on the log, so that a session played in parts goes on as it was.
void play(SessionLog &log, const QStringList &script)
{
    bool open = log.property("testPortOpen").toBool();
    const auto keep = qScopeGuard([&] { log.setProperty("testPortOpen", open); });
    for (const QString &step : script) {
        if (step == u"open") {
            open = true;
            log.portOpened(QStringLiteral("COM1:2400,N,8,1"));
        } else if (step == u"close") {
            open = false;
            log.portClosed(QStringLiteral("COM1:2400,N,8,1"));
        } else if (step == u"lost") {
            open = false;
            log.portLost(QStringLiteral("COM1:2400,N,8,1"));
        } else if (step == u"fail") {
            open = false; // an open closes any port that was open first
            log.portOpenFailed(QStringLiteral("COM7:2400,N,8,1"), QStringLiteral("port neexistuje"));
        } else if (step.startsWith(u"entry ")) {
            log.handlerStarts(false);
            log.byteSent(quint8(step.mid(6).toInt()), QStringLiteral("ZADÁNÍ HODNOTY"), open);
        } else {
            const qsizetype colon = step.indexOf(u':');
            const QStringList bytes = step.mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
            log.handlerStarts(bytes.size() > 1); // as the window tells it; a lone byte may be data
            for (const QString &b : bytes)
                log.byteSent(quint8(b.toInt()), step.left(colon), open);
        }
    }
}

// The entries without their times.
QStringList entries(const SessionLog &log)
{
    QStringList out;
    for (qsizetype row = 0; row < log.size(); ++row)
        out << log.entryText(row).mid(QStringLiteral("12:34:56.789  ").size());
    return out;
}

QTime fixedTime()
{
    return QTime(12, 34, 56, 789);
}

} // namespace

class SessionLogTest : public QObject {
    Q_OBJECT
private slots:
    void pairsAndNamesTheBytesSent_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("display on: one whole pair")
            << QStringList{"open", "DISPLEJ ZAP: 12 1"}
            << QStringList{"port otevřen: COM1:2400,N,8,1", "→ 12 (0x0C)  [DISPLEJ ZAP]  adresa",
                           "→ 1 (0x01)  [DISPLEJ ZAP]  data k adrese 12 ⇒ vypnutí: 1 (displej zapnut)"};
        QTest::newRow("a pair typed as two entries")
            << QStringList{"open", "entry 1", "entry 24"}
            << QStringList{"port otevřen: COM1:2400,N,8,1", "→ 1 (0x01)  [ZADÁNÍ HODNOTY]  adresa",
                           "→ 24 (0x18)  [ZADÁNÍ HODNOTY]  data k adrese 1 ⇒ sloupec 1 = 24 (00011000)"};
        QTest::newRow("an address typed, then a pair from the send line")
            << QStringList{"open", "entry 11", "Odeslat: 7", "Odeslat: 9 0"}
            << QStringList{
                   "port otevřen: COM1:2400,N,8,1", "→ 11 (0x0B)  [ZADÁNÍ HODNOTY]  adresa",
                   "→ 7 (0x07)  [Odeslat]  data k adrese 11 z [ZADÁNÍ HODNOTY] ⇒ počet sloupců: 7 (sloupce 1–8)",
                   "→ 9 (0x09)  [Odeslat]  adresa", "→ 0 (0x00)  [Odeslat]  data k adrese 9 ⇒ dekódování: 0"};
        QTest::newRow("the display prepared")
            << QStringList{"open", "Připravit displej: 15 0 9 0 11 7 10 7 12 1"}
            << QStringList{"port otevřen: COM1:2400,N,8,1",
                           "→ 15 (0x0F)  [Připravit displej]  adresa",
                           "→ 0 (0x00)  [Připravit displej]  data k adrese 15 ⇒ test displeje: 0",
                           "→ 9 (0x09)  [Připravit displej]  adresa",
                           "→ 0 (0x00)  [Připravit displej]  data k adrese 9 ⇒ dekódování: 0",
                           "→ 11 (0x0B)  [Připravit displej]  adresa",
                           "→ 7 (0x07)  [Připravit displej]  data k adrese 11 ⇒ počet sloupců: 7 (sloupce 1–8)",
                           "→ 10 (0x0A)  [Připravit displej]  adresa",
                           "→ 7 (0x07)  [Připravit displej]  data k adrese 10 ⇒ jas: 7",
                           "→ 12 (0x0C)  [Připravit displej]  adresa",
                           "→ 1 (0x01)  [Připravit displej]  data k adrese 12 ⇒ vypnutí: 1 (displej zapnut)"};
        QTest::newRow("the last address waits for its data")
            << QStringList{"open", "entry 3"}
            << QStringList{"port otevřen: COM1:2400,N,8,1", "→ 3 (0x03)  [ZADÁNÍ HODNOTY]  adresa, čeká na data"};
        QTest::newRow("nothing pairs while no port is open")
            << QStringList{"DISPLEJ ZAP: 12 1", "open", "close", "entry 5"}
            << QStringList{"→ 12 (0x0C)  [DISPLEJ ZAP]  port není otevřen, nic neodešlo",
                           "→ 1 (0x01)  [DISPLEJ ZAP]  port není otevřen, nic neodešlo",
                           "port otevřen: COM1:2400,N,8,1", "port zavřen: COM1:2400,N,8,1",
                           "→ 5 (0x05)  [ZADÁNÍ HODNOTY]  port není otevřen, nic neodešlo"};
        QTest::newRow("the pairing starts again at each open")
            << QStringList{"open", "entry 1", "lost", "open", "DISPLEJ VYP: 12 0"}
            << QStringList{"port otevřen: COM1:2400,N,8,1",
                           "→ 1 (0x01)  [ZADÁNÍ HODNOTY]  adresa, data nepřišla",
                           "spojení ztraceno: COM1:2400,N,8,1",
                           "port otevřen: COM1:2400,N,8,1",
                           "→ 12 (0x0C)  [DISPLEJ VYP]  adresa",
                           "→ 0 (0x00)  [DISPLEJ VYP]  data k adrese 12 ⇒ vypnutí: 0 (displej vypnut)"};
        QTest::newRow("a failed open leaves no port open")
            << QStringList{"open", "fail", "entry 1"}
            << QStringList{"port otevřen: COM1:2400,N,8,1", "port nelze otevřít: COM7:2400,N,8,1 – port neexistuje",
                           "→ 1 (0x01)  [ZADÁNÍ HODNOTY]  port není otevřen, nic neodešlo"};
        // The sequence itself ends with an address waiting, so the next one shifts again.
        QTest::newRow("a sequence clicked while an address waits shifts every pair")
            << QStringList{"open", "entry 7", "DISPLEJ ZAP: 12 1", "DISPLEJ VYP: 12 0"}
            << QStringList{"port otevřen: COM1:2400,N,8,1",
                           "→ 7 (0x07)  [ZADÁNÍ HODNOTY]  adresa",
                           "→ 12 (0x0C)  [DISPLEJ ZAP]  data k adrese 7 z [ZADÁNÍ HODNOTY] ⇒ sloupec 7 = 12 (00001100) "
                           "– páry posunuty",
                           "→ 1 (0x01)  [DISPLEJ ZAP]  adresa",
                           "→ 12 (0x0C)  [DISPLEJ VYP]  data k adrese 1 z [DISPLEJ ZAP] ⇒ sloupec 1 = 12 (00001100) – "
                           "páry posunuty",
                           "→ 0 (0x00)  [DISPLEJ VYP]  adresa, čeká na data"};
    }
    void pairsAndNamesTheBytesSent()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, expected);
        SessionLog log;
        log.setClock(fixedTime);
        play(log, script);
        QCOMPARE(entries(log), expected);
    }

    // Without a clock of its own the log writes the local time, read once a second and
    // counted on between: a byte sent 1.2 s after the first is stamped that much later.
    void theLocalTimeIsCountedOnBetweenReadings()
    {
        SessionLog log;
        log.byteSent(1, QStringLiteral("a"), true);
        const QTime first = QTime::currentTime();
        QTest::qWait(1200);
        log.byteSent(2, QStringLiteral("a"), true);
        const QTime second = QTime::currentTime();
        const auto stamped = [&log](qint64 serial) {
            return QTime::fromString(log.entryText(serial).left(12), QStringLiteral("HH:mm:ss.zzz"));
        };
        QVERIFY2(qAbs(stamped(0).msecsTo(first)) < 100, qPrintable(log.entryText(0)));
        QVERIFY2(qAbs(stamped(1).msecsTo(second)) < 100, qPrintable(log.entryText(1)));
        QVERIFY(stamped(0).msecsTo(stamped(1)) >= 1200);
    }

    // The new user's mistake: a lone 1 typed, then "VYPNOUT LED". The log shows the eight
    // writes the device made of it, one pair off, and the address left waiting.
    void aLoneEntryBeforeAllLedsOffShowsWhereThePairsShifted()
    {
        SessionLog log;
        log.setClock(fixedTime);
        play(log, {"open", "entry 1", "VYPNOUT LED: 1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0"});
        QStringList expected{
            "port otevřen: COM1:2400,N,8,1", "→ 1 (0x01)  [ZADÁNÍ HODNOTY]  adresa",
            "→ 1 (0x01)  [VYPNOUT LED]  data k adrese 1 z [ZADÁNÍ HODNOTY] ⇒ sloupec 1 = 1 (00000001) – páry posunuty"};
        for (int digit = 2; digit <= 8; ++digit)
            expected
                << "→ 0 (0x00)  [VYPNOUT LED]  adresa"
                << QStringLiteral("→ %1 (0x0%1)  [VYPNOUT LED]  data k adrese 0 ⇒ no-op – páry posunuty").arg(digit);
        expected << "→ 0 (0x00)  [VYPNOUT LED]  adresa, čeká na data";
        QCOMPARE(entries(log), expected);
        QCOMPARE(log.entryText(1), QStringLiteral("12:34:56.789  → 1 (0x01)  [ZADÁNÍ HODNOTY]  adresa"));
    }

    // Bytes are stamped with when they came, counted back from the log's clock; a line that
    // goes on keeps the time its first bytes came; bytes given no time came now.
    void receivedLinesCarryWhenTheyCame()
    {
        SessionLog log;
        log.setClock(fixedTime);
        const auto now = std::chrono::steady_clock::now();
        log.bytesReceived("D1=", now - std::chrono::milliseconds(1500));
        log.bytesReceived("24\r\nD2=", now - std::chrono::milliseconds(800));
        log.bytesReceived("0\r\n");
        QStringList times;
        for (qsizetype row = 0; row < log.size(); ++row)
            times << log.entryText(row).left(12);
        // 1.5 s and 0.8 s before 12:34:56.789, give or take the test's own running time.
        QCOMPARE(times.size(), 2);
        QVERIFY2(times[0] >= u"12:34:55.200" && times[0] <= u"12:34:55.289", qPrintable(times[0]));
        QVERIFY2(times[1] >= u"12:34:55.900" && times[1] <= u"12:34:55.989", qPrintable(times[1]));
    }

    // A byte the wire's thread sent is told a little later (much later, while the window
    // was busy): it is stamped with when it went.
    void sentBytesCarryWhenTheyWent()
    {
        SessionLog log;
        log.setClock(fixedTime);
        log.byteSent(1, QStringLiteral("Animace: Přehrát"), true,
                     std::chrono::steady_clock::now() - std::chrono::milliseconds(1500));
        QCOMPARE(log.size(), 1);
        const QString time = log.entryText(0).left(12);
        QVERIFY2(time >= u"12:34:55.200" && time <= u"12:34:55.289", qPrintable(log.entryText(0)));
    }

    // A reply drained only after bytes were sent since it came stands before them, where its
    // time puts it; one that came after them stays after them. Views that knew the rows
    // before see the same entries as the log.
    void entriesStandInTheOrderOfTime()
    {
        SessionLog log;
        QAbstractItemModelTester tester(&log, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTime clock(12, 0, 0, 500);
        log.setClock([&clock] { return clock; });
        const auto cameAgo = [&](int ms) { return std::chrono::steady_clock::now() - std::chrono::milliseconds(ms); };
        play(log, {"open"});
        clock = QTime(12, 0, 1, 0);
        play(log, {"DISPLEJ ZAP: 12 1"});
        clock = QTime(12, 0, 1, 300);
        log.bytesReceived("D12=1\r\n", cameAgo(200)); // at 1.100, after the pair
        clock = QTime(12, 0, 2, 0);
        play(log, {"VYPNOUT LED: 1 0 2"});
        log.publish();
        clock = QTime(12, 0, 2, 500);
        log.bytesReceived("D1=0\r\nD", cameAgo(700)); // at 1.800, before the three bytes
        log.bytesReceived("2=0\r\n", cameAgo(100));   // the same line goes on
        log.publish();
        QStringList kinds;
        for (const QString &e : entries(log))
            kinds << e.section(QStringLiteral("   ["), 0, 0).section(QStringLiteral("  ["), 0, 0);
        QCOMPARE(kinds, QStringList({kinds[0], "→ 12 (0x0C)", "→ 1 (0x01)", "← D12=1", "← D1=0", "← D2=0", "→ 1 (0x01)",
                                     "→ 0 (0x00)", "→ 2 (0x02)"}));
        QVERIFY2(kinds[0].contains(u"otevřen"), qPrintable(kinds[0]));
        // The address still waiting for its data is the one the log marks, after the move.
        QVERIFY2(log.entryText(8).endsWith(u"adresa, čeká na data"), qPrintable(log.entryText(8)));
        QCOMPARE(log.rowCount(), int(log.size()));
        for (int row = 0; row < log.rowCount(); ++row)
            QCOMPARE(log.index(row).data().toString(), log.entryText(row));
        // Sent on: the data pairs with the waiting address, whose entry is marked paired.
        log.byteSent(5, QStringLiteral("VYPNOUT LED"), true);
        QVERIFY2(!log.entryText(8).contains(u"čeká"), qPrintable(log.entryText(8)));
    }

    void receivedBytesBecomeLinesWithTheirBytes()
    {
        SessionLog log;
        log.setClock(fixedTime);
        QSignalSpy inserted(&log, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&log, &QAbstractItemModel::dataChanged);
        log.bytesReceived("D1=24\r");
        log.bytesReceived("\nab"); // the LF of the CR LF, then a line still open
        // Views hear of both lines at once, later.
        QCOMPARE(inserted.size(), 0);
        log.publish();
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(log.rowCount(), 2);
        QCOMPARE(log.index(1).data().toString().mid(14), QStringLiteral("← ab   [61 62]"));
        log.bytesReceived(QByteArray("\x8e\x9a\x1b\x00\r", 5)); // Ž š in code page 1250, ESC, NUL
        QCOMPARE(entries(log),
                 QStringList({"← D1=24   [44 31 3D 32 34 0D 0A]", "← abŽš␛\uFFFD   [61 62 8E 9A 1B 00 0D]"}));
        // The open line grew in place: its row changes, by the timer, and no row is added.
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].value<QModelIndex>().row(), 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(log.index(1).data().toString(), log.entryText(1));
    }

    void holdsTheNewestEntriesUnderATenMegabyteFlood()
    {
        SessionLog log;
        log.setClock(fixedTime);
        play(log, {"open", "entry 5"}); // an address that waits, dropped by the flood below
        std::mt19937 random(7);
        QByteArray batch(32768, Qt::Uninitialized);
        // What a view would count from the signals it hears.
        qint64 viewRows = 0;
        connect(&log, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int last) { viewRows += last - first + 1; });
        connect(&log, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex &, int first, int last) { viewRows -= last - first + 1; });
        qint64 total = 0; // entries ever added, counted from the lines as they come
        LineSplitter lines;
        QByteArray tail; // the last two batches
        for (qint64 sent = 0; sent < 10'000'000; sent += batch.size()) {
            for (char &c : batch)
                c = char(random());
            log.bytesReceived(batch);
            for (const auto &piece : lines.feed(batch))
                total += !piece.continues;
            tail = tail.right(batch.size()) + batch;
            if (sent % (1 << 20) == 0)
                log.publish(); // a view hears now and then, as its timer has it
        }
        log.publish();
        // The lines' bytes bound the log here, not the count of entries: as many lines as
        // fit in it, of up to maxBytes each, and not one more.
        QVERIFY(log.size() < SessionLog::maxEntries);
        QVERIFY(log.size() >= SessionLog::maxReceivedBytes / LineSplitter::maxBytes);
        qsizetype held = 0;
        for (qsizetype entry = 0; entry < log.size(); ++entry) {
            const QString text = log.entryText(entry);
            held += QByteArray::fromHex(text.mid(text.lastIndexOf(u'[') + 1).chopped(1).toLatin1()).size();
        }
        QVERIFY(held <= SessionLog::maxReceivedBytes);
        QVERIFY(held > SessionLog::maxReceivedBytes - LineSplitter::maxBytes);
        QCOMPARE(log.dropped(), total + 2 - log.size());
        QVERIFY(log.dropped() > 0);
        QCOMPARE(viewRows, qint64(log.size()));
        QCOMPARE(log.rowCount(), int(log.size()));
        QCOMPARE(log.index(0).data().toString(), log.entryText(0));
        // The newest entry holds the flood's last bytes; no line holds more than its bound.
        const QString newest = log.entryText(log.size() - 1);
        const QString hex = newest.mid(newest.lastIndexOf(u'[') + 1).chopped(1);
        QVERIFY(QByteArray::fromHex(hex.toLatin1()).size() <= LineSplitter::maxBytes);
        QVERIFY(tail.endsWith(QByteArray::fromHex(hex.toLatin1())));
        // The data for the address dropped long ago still pairs with it.
        play(log, {"entry 9"});
        QCOMPARE(entries(log).back(),
                 QStringLiteral("→ 9 (0x09)  [ZADÁNÍ HODNOTY]  data k adrese 5 ⇒ sloupec 5 = 9 (00001001)"));
        QCOMPARE(log.text().section(u'\n', 0, 0), QStringLiteral("(vynecháno %1 starších záznamů)").arg(log.dropped()));
    }

    // Short lines stay within the bytes' bound: the count of entries bounds the log.
    void holdsTheNewestHundredThousandShortLines()
    {
        SessionLog log;
        log.setClock(fixedTime);
        play(log, {"open"});
        const qint64 lines = SessionLog::maxEntries + 5000;
        for (qint64 i = 0; i < lines; ++i)
            log.bytesReceived(QByteArray::number(i % 10) + '\r');
        log.publish();
        QCOMPARE(log.size(), SessionLog::maxEntries);
        QCOMPARE(log.dropped(), lines + 1 - SessionLog::maxEntries);
        QCOMPARE(log.rowCount(), int(SessionLog::maxEntries));
        QCOMPARE(entries(log).back(), QStringLiteral("← %1   [3%1 0D]").arg((lines - 1) % 10));
    }

    void clearEmptiesTheLogButNotTheDevicesPairing()
    {
        SessionLog log;
        log.setClock(fixedTime);
        play(log, {"open", "entry 12"});
        log.bytesReceived("half a li");
        log.clear();
        QCOMPARE(log.size(), 0);
        QCOMPARE(log.text(), QString());
        log.bytesReceived("ne\r");
        play(log, {"entry 0"});
        QCOMPARE(entries(log),
                 QStringList({"← ne   [6E 65 0D]",
                              "→ 0 (0x00)  [ZADÁNÍ HODNOTY]  data k adrese 12 ⇒ vypnutí: 0 (displej vypnut)"}));
        QCOMPARE(log.text(),
                 QStringLiteral(
                     "12:34:56.789  ← ne   [6E 65 0D]\n"
                     "12:34:56.789  → 0 (0x00)  [ZADÁNÍ HODNOTY]  data k adrese 12 ⇒ vypnutí: 0 (displej vypnut)\n"));
    }
};

QTEST_GUILESS_MAIN(SessionLogTest)
#include "sessionlog_test.moc"
