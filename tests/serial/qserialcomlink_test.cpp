#include "gate/pause.h"
#include "ptypair.h"
#include "serial/qserialcomlink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <asm/termbits.h> // termios2: the rate as a number, whatever it is
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ledterm;
using ledterm::test::PtyPair;

namespace {

QByteArray allByteValues()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// Reads what the link hands out, letting the event loop bring bytes in, until n have come.
QByteArray readFromLink(ComLink &link, qsizetype n, int timeoutMs = 3000)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < n && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (qint16 code; (code = link.READBYTE()) != -1;) {
            if (code < 0 || code > 255)
                qFatal("READBYTE returned %d", code);
            got.append(char(code));
        }
    }
    return got;
}

// How an open by another process ends, as "nobody" if asked: the child's exit status is
// the OpenFailure, or -1 when the child could not be run.
int openInAnotherProcess(const QByteArray &settings, bool asNobody)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        QSerialComLink link{pauseHandler};
        ::_exit(int(link.OPENCOM(settings).failure));
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

QByteArray settingsOf(const PtyPair &pty, const QString &line = QStringLiteral("2400,N,8,1"))
{
    return pty.settingsText(line).toLocal8Bit();
}

// The line settings the terminal holds now, as the kernel has them, in the form of a
// settings text's line settings.
QString heldLineSettings(const QString &ttyPath)
{
    const int fd = ::open(QFile::encodeName(ttyPath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    struct termios2 t { };
    const bool read = fd >= 0 && ::ioctl(fd, TCGETS2, &t) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!read)
        return QStringLiteral("unreadable");
    QChar parity = u'N';
    if (t.c_cflag & PARENB) {
        const bool odd = t.c_cflag & PARODD;
        parity = (t.c_cflag & CMSPAR) ? (odd ? u'M' : u'S') : (odd ? u'O' : u'E');
    }
    const int dataBits = 5 + int((t.c_cflag & CSIZE) >> 4);
    return QStringLiteral("%1,%2,%3,%4").arg(t.c_ospeed).arg(parity).arg(dataBits).arg((t.c_cflag & CSTOPB) ? 2 : 1);
}

} // namespace

class QSerialComLinkTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_pty = std::make_unique<PtyPair>();
        QVERIFY2(m_pty->isValid(), "no pseudo-terminal");
    }
    void cleanup() { m_pty.reset(); }

    void sentBytesLeaveAtOnceUnchangedAndInOrder()
    {
        QSerialComLink link{pauseHandler};
        QVERIFY(link.OPENCOM(settingsOf(*m_pty)).ok());
        link.DTR(0); // refused by a pseudo-terminal; must not spoil the port
        link.RTS(0);
        // No event loop runs between the send and the read: the byte must already be out.
        link.SENDBYTE(12);
        QCOMPARE(m_pty->readExactly(1, 1000), QByteArray("\x0c"));
        for (int b = 0; b < 256; ++b)
            link.SENDBYTE(qint16(b));
        QCOMPARE(m_pty->readExactly(256, 3000), allByteValues());
    }

    // A far end that stops reading fills the kernel's buffer: a send still never waits
    // for it (the window, or the wire's thread, would hang on every byte), and what did
    // not fit follows in order once the far end reads again.
    void aFarEndThatStopsReadingHoldsNoSendUp()
    {
        QSerialComLink link{pauseHandler};
        QVERIFY(link.OPENCOM(settingsOf(*m_pty)).ok());
        QByteArray sent;
        for (int i = 0; i < 100000; ++i) {
            const quint8 b = quint8(i * 7 + i / 256);
            sent.append(char(b));
            link.SENDBYTE(b);
        }
        QByteArray got;
        QVERIFY(QTest::qWaitFor(
            [&] {
                got += m_pty->read(0);
                return got.size() >= sent.size();
            },
            20000));
        QCOMPARE(got.size(), sent.size());
        QVERIFY(got == sent);
    }

    void aByteIsOutBeforeTheFollowingPauseEnds()
    {
        QSerialComLink link{pauseHandler};
        QVERIFY(link.OPENCOM(settingsOf(*m_pty)).ok());
        QElapsedTimer clock;
        clock.start();
        // Look at the far end while the pause runs: the byte must be there already.
        QByteArray duringPause;
        QTimer::singleShot(100, [&] { duringPause = m_pty->read(0); });
        link.SENDBYTE(1);
        link.DELAY(300);
        QVERIFY(clock.elapsed() >= 300);
        QCOMPARE(duringPause, QByteArray("\x01"));
    }

    void receivedBytesComeBackInOrderThenMinusOne()
    {
        QSerialComLink link{pauseHandler};
        QVERIFY(link.OPENCOM(settingsOf(*m_pty)).ok());
        QCOMPARE(link.READBYTE(), qint16(-1));
        m_pty->write(allByteValues());
        QCOMPARE(readFromLink(link, 256), allByteValues());
        QCOMPARE(link.READBYTE(), qint16(-1));
    }

    void bulkAndSingleReadsShareOneOrder()
    {
        QSerialComLink link{pauseHandler};
        QVERIFY(link.OPENCOM(settingsOf(*m_pty)).ok());
        QByteArray sent;
        for (int i = 0; i < 40000; ++i)
            sent.append(char(i * 7 + i / 256));
        // One byte, then a bulk read of a size that changes, over and over, while the
        // bytes come in pieces: neither read may skip or repeat what the other took.
        QByteArray got;
        char buffer[1200];
        QElapsedTimer clock;
        clock.start();
        qsizetype written = 0;
        for (qsizetype want = 1; got.size() < sent.size() && clock.elapsed() < 5000; want = want % 997 + 131) {
            if (written < sent.size() && written - got.size() < 2048) { // within what the pty holds
                m_pty->write(sent.mid(written, 1024));
                written += 1024;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (const qint16 code = link.READBYTE(); code != -1)
                got.append(char(code));
            got.append(buffer, link.readAvailable(buffer, want));
        }
        QCOMPARE(got.size(), sent.size());
        QCOMPARE(got, sent);
        QCOMPARE(link.readAvailable(buffer, sizeof buffer), qsizetype(0));
        QCOMPARE(link.READBYTE(), qint16(-1));
    }

    // Two answers 300 ms apart, neither taken meanwhile; a byte taken alone first and a
    // read that ends inside an answer must not shift which bytes carry which time.
    void receivedBytesCarryWhenTheyCame()
    {
        using namespace std::chrono;
        QSerialComLink link{pauseHandler};
        QVERIFY(link.OPENCOM(settingsOf(*m_pty)).ok());
        m_pty->write("abc");
        QTest::qWait(300);
        m_pty->write("de");
        QTest::qWait(50);
        QCOMPARE(link.READBYTE(), qint16('a'));
        char buffer[8];
        ReceivedRuns runs;
        QCOMPARE(link.readAvailable(buffer, 3), qsizetype(3));
        link.takeArrivals(3, runs);
        QCOMPARE(QByteArray(buffer, 3), QByteArray("bcd"));
        QCOMPARE(runs.size(), size_t(2));
        QCOMPARE(runs[0].bytes, qsizetype(2));
        QCOMPARE(runs[1].bytes, qsizetype(1));
        QVERIFY(runs[1].at - runs[0].at >= milliseconds(250));
        const ArrivalTime dAt = runs[1].at;
        QCOMPARE(link.readAvailable(buffer, sizeof buffer), qsizetype(1));
        link.takeArrivals(1, runs);
        QCOMPARE(runs.size(), size_t(1));
        QCOMPARE(runs[0].bytes, qsizetype(1));
        QCOMPARE(runs[0].at, dAt);
    }

    void withoutAPortEveryOperationIsHarmless()
    {
        QSerialComLink link{pauseHandler};
        QCOMPARE(link.READBYTE(), qint16(-1));
        char buffer[8];
        QCOMPARE(link.readAvailable(buffer, sizeof buffer), qsizetype(0));
        link.SENDBYTE(12);
        link.DTR(0);
        link.RTS(0);
        link.CLOSECOM();
        QElapsedTimer clock;
        clock.start();
        link.DELAY(50);
        QVERIFY(clock.elapsed() >= 50);
        QCOMPARE(link.READBYTE(), qint16(-1));
    }

    void aPauseIsNeverShort_data()
    {
        QTest::addColumn<double>("ms");
        for (double ms : {0.3, 1.0, 9.5, 55.5, 400.0, 500.0})
            QTest::newRow(qPrintable(QString::number(ms))) << ms;
    }
    void aPauseIsNeverShort()
    {
        QFETCH(double, ms);
        QSerialComLink link{pauseHandler};
        QElapsedTimer clock;
        clock.start();
        link.DELAY(ms);
        QVERIFY2(clock.nsecsElapsed() >= qint64(ms * 1e6), qPrintable(QString::number(clock.nsecsElapsed())));
    }

    void closingDropsWhatWasNotRead()
    {
        QSerialComLink link{pauseHandler};
        QVERIFY(link.OPENCOM(settingsOf(*m_pty)).ok());
        m_pty->write("abc");
        qint16 first = -1;
        for (int i = 0; i < 100 && first == -1; ++i) {
            QTest::qWait(20);
            first = link.READBYTE();
        }
        QCOMPARE(first, qint16('a'));
        link.CLOSECOM();
        QCOMPARE(link.READBYTE(), qint16(-1));
        link.SENDBYTE(7);
        QCOMPARE(m_pty->read(100), QByteArray());
    }

    void openingAgainReopens()
    {
        QSerialComLink link{pauseHandler};
        QVERIFY(link.OPENCOM(settingsOf(*m_pty)).ok());
        QVERIFY(link.OPENCOM(settingsOf(*m_pty)).ok());
        link.SENDBYTE(42);
        QCOMPARE(m_pty->readExactly(1, 1000), QByteArray("*"));
    }

    void openFailuresSayWhy_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("field");
        QTest::newRow("no such device") << QByteArray("/dev/no-such-adapter-here:2400,N,8,1")
                                        << int(OpenFailure::NotFound) << -1;
        QTest::newRow("bare name of no device")
            << QByteArray("ttyNOSUCH9:2400,N,8,1") << int(OpenFailure::NotFound) << -1;
        QTest::newRow("empty") << QByteArray() << int(OpenFailure::Malformed) << int(SettingsField::Port);
        QTest::newRow("bad data bits") << QByteArray("/dev/null:2400,N,9,1") << int(OpenFailure::Malformed)
                                       << int(SettingsField::DataBits);
        QTest::newRow("NUL in the name") << QByteArray("/dev/null\0/ttyUSB0:2400,N,8,1", 29)
                                         << int(OpenFailure::Malformed) << int(SettingsField::PortNul);
        // Qt cannot make a lock file for so long a name and took it for a port in use.
        QTest::newRow("long path of no device")
            << "/tmp/" + QByteArray("no-such-folder/").repeated(20) + "ttyUSB0:2400,N,8,1" << int(OpenFailure::NotFound)
            << -1;
        QTest::newRow("name longer than a file name may be")
            << "/dev/" + QByteArray(300, 'x') + ":2400,N,8,1" << int(OpenFailure::NotFound) << -1;
        // The system says these in English ("Inappropriate ioctl for device", "Is a directory").
        QTest::newRow("a device that is no terminal")
            << QByteArray("/dev/null:2400,N,8,1") << int(OpenFailure::NotSerialPort) << -1;
        QTest::newRow("a directory") << QByteArray("/:2400,N,8,1") << int(OpenFailure::Directory) << -1;
        QTest::newRow("a directory by a bare name")
            << QByteArray("shm:2400,N,8,1") << int(OpenFailure::Directory) << -1;
    }
    void openFailuresSayWhy()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, failure);
        QFETCH(int, field);
        QSerialComLink link{pauseHandler};
        const OpenOutcome outcome = link.OPENCOM(settings);
        QCOMPARE(int(outcome.failure), failure);
        if (field >= 0)
            QCOMPARE(int(outcome.field), field);
        QCOMPARE(link.READBYTE(), qint16(-1));
    }

    void aRegularFileIsNoSerialPort()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QSerialComLink link{pauseHandler};
        QCOMPARE(link.OPENCOM((file.fileName() + ":2400,N,8,1").toLocal8Bit()).failure, OpenFailure::NotSerialPort);
    }

    // What a pseudo-terminal takes is what Linux lets it: any rate and stop bits, but always
    // 8 data bits and no parity (there is no line to frame bits on). Either the port holds
    // what the text names, or the open names the field and leaves the port closed.
    void thePortHoldsWhatTheTextNamesOrTheOpenSaysWhichNot_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("notApplied"); // the field, or -1 when the open is to work
        QTest::newRow("as designed") << "2400,N,8,1" << -1;
        QTest::newRow("2 stop bits") << "9600,n,8,2" << -1;
        QTest::newRow("a rate of no standard") << "250000,N,8,1" << -1;
        QTest::newRow("1.5 stop bits with 8 data bits") << "2400,N,8,1.5" << int(SettingsField::StopBits);
        QTest::newRow("even parity") << "9600,E,8,1" << int(SettingsField::Parity);
        QTest::newRow("mark parity") << "9600,M,8,1" << int(SettingsField::Parity);
        QTest::newRow("7 data bits") << "9600,N,7,2" << int(SettingsField::DataBits);
        QTest::newRow("1.5 stop bits with 5 data bits") << "1200,N,5,1.5" << int(SettingsField::DataBits);
    }
    void thePortHoldsWhatTheTextNamesOrTheOpenSaysWhichNot()
    {
        QFETCH(QString, line);
        QFETCH(int, notApplied);
        QSerialComLink link{pauseHandler};
        const OpenOutcome outcome = link.OPENCOM(settingsOf(*m_pty, line));
        link.SENDBYTE(1);
        if (notApplied < 0) {
            QCOMPARE(int(outcome.failure), int(OpenFailure::None));
            QCOMPARE(heldLineSettings(m_pty->slavePath()), line.toUpper());
            QCOMPARE(m_pty->readExactly(1, 1000), QByteArray("\x01"));
            return;
        }
        QCOMPARE(int(outcome.failure), int(OpenFailure::NotApplied));
        QCOMPARE(int(outcome.field), notApplied);
        QCOMPARE(m_pty->read(100), QByteArray());
        // Nothing holds the port afterwards.
        QVERIFY(link.OPENCOM(settingsOf(*m_pty)).ok());
    }

    void aFailedOpenClosesThePortThatWasOpen()
    {
        QSerialComLink link{pauseHandler};
        QVERIFY(link.OPENCOM(settingsOf(*m_pty)).ok());
        QCOMPARE(link.OPENCOM("/dev/no-such-adapter-here:2400,N,8,1").failure, OpenFailure::NotFound);
        link.SENDBYTE(1);
        QCOMPARE(m_pty->read(100), QByteArray());
    }

    void aPortHeldByAnotherIsInUseUnderAnyName()
    {
        QSerialComLink first{pauseHandler};
        QVERIFY(first.OPENCOM(settingsOf(*m_pty)).ok());

        QSerialComLink second{pauseHandler};
        QCOMPARE(second.OPENCOM(settingsOf(*m_pty)).failure, OpenFailure::InUse);
        // The same device through a link of another name shares the lock.
        QTemporaryDir dir;
        const QString alias = dir.filePath(QStringLiteral("ledmatrix"));
        QVERIFY(QFile::link(m_pty->slavePath(), alias));
        QCOMPARE(second.OPENCOM((alias + ":2400,N,8,1").toLocal8Bit()).failure, OpenFailure::InUse);

        // The first keeps working.
        first.SENDBYTE(5);
        QCOMPARE(m_pty->readExactly(1, 1000), QByteArray("\x05"));
        first.CLOSECOM();
        QVERIFY(second.OPENCOM((alias + ":2400,N,8,1").toLocal8Bit()).ok());
    }

    void noPermissionIsAccessDenied()
    {
        const QByteArray settings = settingsOf(*m_pty);
        if (::geteuid() != 0) {
            const QByteArray path = QFile::encodeName(m_pty->slavePath());
            QVERIFY(::chmod(path.constData(), 0) == 0);
            QSerialComLink link{pauseHandler};
            const OpenFailure failure = link.OPENCOM(settings).failure;
            ::chmod(path.constData(), 0620);
            QCOMPARE(failure, OpenFailure::AccessDenied);
            return;
        }
        // Root may open anything: try as the unprivileged user "nobody" in a child process.
        QCOMPARE(openInAnotherProcess(settings, true), int(OpenFailure::AccessDenied));
    }

    void aVanishedDeviceClosesThePortAndOpensAgainOnceBack()
    {
        // A stable name, as udev gives an adapter, that points at whichever device is there.
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("adapter"));
        QVERIFY(QFile::link(m_pty->slavePath(), name));
        const QByteArray settings = (name + ":2400,N,8,1").toLocal8Bit();

        QSerialComLink link{pauseHandler};
        int lost = 0;
        QObject::connect(&link, &ComLink::linkLost, [&] { ++lost; });
        QVERIFY(link.OPENCOM(settings).ok());
        m_pty->closeMaster();
        QTRY_COMPARE_WITH_TIMEOUT(lost, 1, 3000);
        QCOMPARE(link.READBYTE(), qint16(-1));
        link.SENDBYTE(1);
        QTest::qWait(200);
        QCOMPARE(lost, 1); // reported once, not on every error the dead device raises

        // The adapter is plugged in again.
        PtyPair back;
        QVERIFY(QFile::remove(name));
        QVERIFY(QFile::link(back.slavePath(), name));
        QVERIFY(link.OPENCOM(settings).ok());
        link.SENDBYTE(7);
        QCOMPARE(back.readExactly(1, 1000), QByteArray("\x07"));
        QTest::qWait(100);
        QCOMPARE(lost, 1);
    }

    void aPortHeldByAnotherProgramIsInUse()
    {
        const QByteArray settings = settingsOf(*m_pty);
        QSerialComLink first{pauseHandler};
        QVERIFY(first.OPENCOM(settings).ok());
        QCOMPARE(openInAnotherProcess(settings, false), int(OpenFailure::InUse));
        first.SENDBYTE(9);
        QCOMPARE(m_pty->readExactly(1, 1000), QByteArray("\x09"));
    }

private:
    std::unique_ptr<PtyPair> m_pty;
};

QTEST_GUILESS_MAIN(QSerialComLinkTest)
#include "qserialcomlink_test.moc"
