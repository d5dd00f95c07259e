#include "serial/win32comlink.h"
#include "winetest.h"

#include <QSignalSpy>
#include <QTest>

using namespace ledterm;
using ledterm::test::fromHarness;

Q_DECLARE_METATYPE(OpenFailure)
Q_DECLARE_METATYPE(SettingsField)

namespace {

void noPause(double)
{
}

QByteArray settingsOf(const char *port, const char *line = "2400,N,8,1")
{
    return fromHarness(port).toUtf8() + ':' + line;
}

// Reads what comes on the link until n bytes are there or the time is up.
QByteArray receive(ComLink &link, qsizetype n, int timeoutMs = 5000)
{
    QByteArray got;
    (void)QTest::qWaitFor(
        [&] {
            char buffer[512];
            const qsizetype k = link.readAvailable(buffer, sizeof buffer);
            got.append(buffer, k);
            return got.size() >= n;
        },
        timeoutMs);
    return got;
}

// Wine's ntdll has a function of its own that Windows's lacks.
bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The next byte READBYTE hands out within the time, or -1.
qint16 nextByte(ComLink &link, int timeoutMs = 5000)
{
    qint16 got = -1;
    (void)QTest::qWaitFor([&] { return (got = link.READBYTE()) != -1; }, timeoutMs);
    return got;
}

} // namespace

// The Win32 link on two COM ports of Wine's joined back to back (two pseudo-terminals
// that socat connects): what one sends the other receives, through the same calls a
// real Windows serial driver takes.
class Win32ComLinkTest : public QObject {
    Q_OBJECT
private slots:
    void bytesCrossInOrderBothWays()
    {
        Win32ComLink a{noPause};
        Win32ComLink b{noPause};
        QVERIFY(a.OPENCOM(settingsOf("LEDTERM_WINE_PORT_A")).ok());
        QVERIFY(b.OPENCOM(settingsOf("LEDTERM_WINE_PORT_B")).ok());
        // Nothing came yet: a read says so at once instead of waiting.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(b.READBYTE(), qint16(-1));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));

        b.SENDBYTE(0x42);
        b.SENDBYTE(0x00);
        QCOMPARE(nextByte(a), qint16(0x42));
        QCOMPARE(nextByte(a), qint16(0x00));
        QCOMPARE(a.READBYTE(), qint16(-1));

        // Every byte value, the line's own control characters (XON, XOFF, NUL) among them.
        QByteArray all;
        for (int v = 0; v < 256; ++v)
            all.append(char(v));
        for (char c : all)
            a.SENDBYTE(quint8(c));
        QCOMPARE(receive(b, all.size()), all);
        for (char c : all)
            b.SENDBYTE(quint8(c));
        QCOMPARE(receive(a, all.size()), all);
    }

    // The window's tick sleeps until the link says bytes came; the link must say it
    // without being read.
    void saysWhenBytesComeWithoutBeingRead()
    {
        Win32ComLink a{noPause};
        Win32ComLink b{noPause};
        QVERIFY(a.OPENCOM(settingsOf("LEDTERM_WINE_PORT_A")).ok());
        QVERIFY(b.OPENCOM(settingsOf("LEDTERM_WINE_PORT_B")).ok());
        QSignalSpy waiting(&b, &ComLink::bytesWaiting);
        a.SENDBYTE('x');
        QVERIFY(waiting.wait(5000));
        // What the signal announced is there, with when it came.
        char buffer[8];
        QCOMPARE(b.readAvailable(buffer, sizeof buffer), qsizetype(1));
        QCOMPARE(buffer[0], 'x');
        ReceivedRuns runs;
        b.takeArrivals(1, runs);
        QCOMPARE(runs.size(), size_t(1));
        QCOMPARE(runs[0].bytes, qsizetype(1));
        QVERIFY(runs[0].at <= std::chrono::steady_clock::now());
    }

    // Bytes read in part: the rest come next, and the arrival runs add up to each read.
    void aReadSmallerThanWhatCameLeavesTheRest()
    {
        Win32ComLink a{noPause};
        Win32ComLink b{noPause};
        QVERIFY(a.OPENCOM(settingsOf("LEDTERM_WINE_PORT_A")).ok());
        QVERIFY(b.OPENCOM(settingsOf("LEDTERM_WINE_PORT_B")).ok());
        for (char c : QByteArray("abcdefghij"))
            a.SENDBYTE(quint8(c));
        QSignalSpy waiting(&b, &ComLink::bytesWaiting);
        QTRY_VERIFY(!waiting.isEmpty());
        QTest::qWait(300); // all ten over
        char buffer[4];
        QCOMPARE(b.readAvailable(buffer, 4), qsizetype(4));
        QCOMPARE(QByteArray(buffer, 4), QByteArray("abcd"));
        ReceivedRuns runs;
        b.takeArrivals(4, runs);
        qsizetype sum = 0;
        for (const ReceivedRun &run : runs)
            sum += run.bytes;
        QCOMPARE(sum, qsizetype(4));
        QCOMPARE(b.READBYTE(), qint16('e'));
        QCOMPARE(receive(b, 5), QByteArray("fghij"));
    }

    // DTR and RTS on a port without modem lines (Wine's pty) are refused by the system;
    // the link goes on working.
    void modemLinesOnAPortWithoutThemAreHarmless()
    {
        Win32ComLink a{noPause};
        Win32ComLink b{noPause};
        QVERIFY(a.OPENCOM(settingsOf("LEDTERM_WINE_PORT_A")).ok());
        QVERIFY(b.OPENCOM(settingsOf("LEDTERM_WINE_PORT_B")).ok());
        a.DTR(1);
        a.RTS(1);
        closeLink(b);
        QVERIFY(b.OPENCOM(settingsOf("LEDTERM_WINE_PORT_B")).ok());
        a.DTR(0);
        a.RTS(0);
        a.SENDBYTE(0x7E);
        QCOMPARE(receive(b, 1), QByteArray("\x7E"));
    }

    void closedLinkDoesNothing()
    {
        Win32ComLink a{noPause};
        QVERIFY(a.OPENCOM(settingsOf("LEDTERM_WINE_PORT_A")).ok());
        a.CLOSECOM();
        a.SENDBYTE(1);
        a.DTR(1);
        QCOMPARE(a.READBYTE(), qint16(-1));
        char buffer[4];
        QCOMPARE(a.readAvailable(buffer, 4), qsizetype(0));
        a.CLOSECOM();
    }

    void openFailsWithItsReason_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<OpenFailure>("failure");
        QTest::addColumn<SettingsField>("field");
        QTest::newRow("a COM port Wine has not")
            << QByteArray("COM9:2400,N,8,1") << OpenFailure::NotFound << SettingsField::Port;
        QTest::newRow("COM0") << QByteArray("COM0:2400,N,8,1") << OpenFailure::NotFound << SettingsField::Port;
        QTest::newRow("COM257") << QByteArray("COM257:2400,N,8,1") << OpenFailure::NotFound << SettingsField::Port;
        QTest::newRow("a bad baud") << settingsOf("LEDTERM_WINE_PORT_A", "24x0,N,8,1") << OpenFailure::Malformed
                                    << SettingsField::Baud;
        QTest::newRow("1.5 stop bits with 8 data bits")
            << settingsOf("LEDTERM_WINE_PORT_A", "2400,N,8,1.5") << OpenFailure::NotApplied << SettingsField::StopBits;
        QTest::newRow("a regular file") << QByteArray("C:\\windows\\win.ini:2400,N,8,1") << OpenFailure::NotSerialPort
                                        << SettingsField::Port;
        QTest::newRow("a folder") << QByteArray("C:\\windows:2400,N,8,1") << OpenFailure::Directory
                                  << SettingsField::Port;
    }
    void openFailsWithItsReason()
    {
        QFETCH(QByteArray, settings);
        QFETCH(OpenFailure, failure);
        QFETCH(SettingsField, field);
        Win32ComLink link{noPause};
        const OpenOutcome outcome = link.OPENCOM(settings);
        QCOMPARE(outcome.failure, failure);
        if (failure == OpenFailure::Malformed || failure == OpenFailure::NotApplied)
            QCOMPARE(outcome.field, field);
        // A failed open leaves nothing open.
        QCOMPARE(link.READBYTE(), qint16(-1));
    }

    // Windows opens a COM port for one program at a time; the second is told who holds it,
    // and gets it once the first has let go.
    void aPortHeldElsewhereIsInUse()
    {
        Win32ComLink first{noPause};
        Win32ComLink second{noPause};
        QVERIFY(first.OPENCOM(settingsOf("LEDTERM_WINE_PORT_A")).ok());
        const OpenOutcome outcome = second.OPENCOM(settingsOf("LEDTERM_WINE_PORT_A"));
        if (outcome.ok() && underWine())
            QSKIP("Wine opens a COM port twice (it keeps no share mode for a device): only a real Windows machine "
                  "refuses the second");
        QCOMPARE(outcome.failure, OpenFailure::InUse);
        QVERIFY(!outcome.systemMessage.isEmpty());
        first.CLOSECOM();
        QVERIFY(second.OPENCOM(settingsOf("LEDTERM_WINE_PORT_A")).ok());
    }

    // The far end gone (an adapter pulled): the link closes and says so once. Last, as it
    // ends the cable for good. Wine reports a pseudo-terminal's hang-up to a write only (a
    // read finds nothing waiting, as before); that a pulled adapter fails the poll's read
    // as well only a real Windows machine shows.
    void aVanishedPortIsLost()
    {
        Win32ComLink a{noPause};
        QVERIFY(a.OPENCOM(settingsOf("LEDTERM_WINE_PORT_A")).ok());
        QSignalSpy lost(&a, &ComLink::linkLost);
        QVERIFY(test::onUnixSide(QStringLiteral("kill %1").arg(fromHarness("LEDTERM_WINE_JOINER_PID"))));
        QTest::qWait(200);
        a.SENDBYTE(1);
        a.SENDBYTE(2);            // after the failure: nothing more is tried
        QCOMPARE(lost.size(), 0); // from the event loop, not inside the handler that wrote
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
        a.SENDBYTE(3); // closed now: harmless
        QCOMPARE(a.READBYTE(), qint16(-1));
        QTest::qWait(100);
        QCOMPARE(lost.size(), 1);
    }
};

QTEST_GUILESS_MAIN(Win32ComLinkTest)
#include "win32comlink_test.moc"
