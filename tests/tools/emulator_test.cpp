#include "bytes.h"
#include "ptypair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <unistd.h>

using ledterm::test::bytesOf;
using ledterm::test::PtyPair;

namespace {

// The emulator as its own process, its output gathered as it comes.
class Emulator {
public:
    explicit Emulator(const QStringList &arguments,
                      const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProgram(QStringLiteral(LEDEMU_PATH));
        m_process.setArguments(arguments);
        m_process.setProcessEnvironment(environment);
        m_process.start();
        m_process.waitForStarted(5000);
    }
    ~Emulator() { stop(); }

    // Waits until standard output holds the text; false if the emulator ended first.
    bool waitForOutput(const QByteArray &text, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_out.contains(text) && m_process.state() == QProcess::Running && clock.elapsed() < timeoutMs) {
            m_process.waitForReadyRead(50);
            gather();
        }
        gather();
        return m_out.contains(text);
    }
    bool waitForReady() { return waitForOutput("{\"ready\":"); }
    // The exit code once it has ended by itself, or -1 for a crash or no end in time.
    int exitCode(int timeoutMs = 5000)
    {
        const bool ended = m_process.waitForFinished(timeoutMs);
        gather();
        return ended && m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    void killHard()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    const QByteArray &out() const { return m_out; }
    const QByteArray &err() const { return m_err; }

private:
    void gather()
    {
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
    }
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

// The terminal's end of the emulator's line, opened by the path the terminal would use.
class LineEnd {
public:
    explicit LineEnd(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~LineEnd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }
    bool write(const QByteArray &bytes) { return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size(); }
    QByteArray readExactly(qsizetype n, int timeoutMs)
    {
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (out.size() < n && clock.elapsed() < timeoutMs) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(timeoutMs - clock.elapsed())) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got > 0)
                out.append(buffer, got);
            else if (got == 0 || (errno != EAGAIN && errno != EINTR))
                break;
        }
        return out;
    }

private:
    int m_fd;
};

// What is at a path, to see whether it was touched.
QString whatIsAt(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("link to ") + info.symLinkTarget();
    if (info.isDir())
        return QStringLiteral("folder");
    if (!info.exists())
        return QStringLiteral("nothing");
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QStringLiteral("file: ") + QString::fromUtf8(file.readAll()) : QStringLiteral("?");
}

bool makeLink(const QString &target, const QString &path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

QStringList withLink(const QString &link, const QStringList &more = {})
{
    return QStringList{QStringLiteral("--text"), QStringLiteral("--state"), QStringLiteral("--link"), link} + more;
}

} // namespace

enum class AtThePath { Nothing, UsersFile, UsersFolder, UsersLink, DanglingLink, TerminalInUse };
Q_DECLARE_METATYPE(AtThePath)

// The emulator run as a person runs it, on its pseudo-terminal and its --link.
class EmulatorTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_link = m_dir->filePath(QStringLiteral("ledmatrix"));
    }

    void theLinkTakesOnlyAFreePath_data()
    {
        QTest::addColumn<AtThePath>("before");
        QTest::addColumn<bool>("taken");
        QTest::newRow("nothing there") << AtThePath::Nothing << true;
        QTest::newRow("a dangling link") << AtThePath::DanglingLink << true;
        QTest::newRow("a user's file") << AtThePath::UsersFile << false;
        QTest::newRow("a user's folder") << AtThePath::UsersFolder << false;
        QTest::newRow("a user's link to a file") << AtThePath::UsersLink << false;
        QTest::newRow("a link to a terminal in use") << AtThePath::TerminalInUse << false;
    }
    void theLinkTakesOnlyAFreePath()
    {
        QFETCH(AtThePath, before);
        QFETCH(bool, taken);
        PtyPair terminal;
        const QString usersFile = m_dir->filePath(QStringLiteral("notes.txt"));
        QVERIFY(writeFile(usersFile, "the user's"));
        switch (before) {
        case AtThePath::Nothing: break;
        case AtThePath::UsersFile: QVERIFY(writeFile(m_link, "keep me")); break;
        case AtThePath::UsersFolder: QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ledmatrix"))); break;
        case AtThePath::UsersLink: QVERIFY(makeLink(usersFile, m_link)); break;
        case AtThePath::DanglingLink: QVERIFY(makeLink(m_dir->filePath(QStringLiteral("gone")), m_link)); break;
        case AtThePath::TerminalInUse: QVERIFY(makeLink(terminal.slavePath(), m_link)); break;
        }
        const QString found = whatIsAt(m_link);

        Emulator emulator(withLink(m_link));
        if (!taken) {
            QCOMPARE(emulator.exitCode(), 2);
            QVERIFY2(emulator.err().contains(QFile::encodeName(m_link)) && emulator.err().contains("left as it is"),
                     emulator.err().constData());
            QCOMPARE(whatIsAt(m_link), found);
            return;
        }
        QVERIFY2(emulator.waitForReady(), emulator.err().constData());
        QVERIFY(emulator.out().contains(QFile::encodeName(m_link) + ":2400,N,8,1"));
        QVERIFY2(whatIsAt(m_link).startsWith(u"link to /dev/pts/"), qPrintable(whatIsAt(m_link)));
        LineEnd line(m_link);
        QVERIFY(line.isOpen());
        QVERIFY(line.write(bytesOf({12, 1})));
        QCOMPARE(line.readExactly(12, 5000), QByteArray("SHUTDOWN=1\r\n"));
        emulator.stop();
        QCOMPARE(whatIsAt(m_link), QStringLiteral("nothing"));
        QCOMPARE(whatIsAt(usersFile), QStringLiteral("file: the user's"));
    }

    void anEarlierRunsLinkIsTakenOver()
    {
        // The pseudo-terminal numbers are shared with every program on the machine: the
        // one a killed run freed may be taken by another at once, and then the link names
        // a terminal in use and is rightly refused. Only then is it tried again.
        for (int attempt = 1;; ++attempt) {
            {
                Emulator earlier(withLink(m_link));
                QVERIFY(earlier.waitForReady());
                earlier.killHard(); // no chance to remove its link
            }
            QVERIFY(QFileInfo(m_link).isSymLink());
            Emulator next(withLink(m_link));
            if (next.waitForReady()) {
                QVERIFY2(whatIsAt(m_link).startsWith(u"link to /dev/pts/"), qPrintable(whatIsAt(m_link)));
                next.stop();
                QCOMPARE(whatIsAt(m_link), QStringLiteral("nothing"));
                return;
            }
            QVERIFY2(QFileInfo::exists(m_link) && attempt < 10, next.err().constData());
            QVERIFY(QFile::remove(m_link)); // the other program's terminal is left alone
        }
    }

    // The user puts something else at the path while the emulator runs: it stays.
    void whatTheUserPutsThereStays_data()
    {
        QTest::addColumn<AtThePath>("during");
        QTest::newRow("a file") << AtThePath::UsersFile;
        QTest::newRow("a link to a file") << AtThePath::UsersLink;
        QTest::newRow("nothing") << AtThePath::Nothing;
    }
    void whatTheUserPutsThereStays()
    {
        QFETCH(AtThePath, during);
        const QString usersFile = m_dir->filePath(QStringLiteral("notes.txt"));
        QVERIFY(writeFile(usersFile, "the user's"));
        Emulator emulator(withLink(m_link));
        QVERIFY(emulator.waitForReady());
        QVERIFY(QFile::remove(m_link));
        if (during == AtThePath::UsersFile)
            QVERIFY(writeFile(m_link, "keep me"));
        else if (during == AtThePath::UsersLink)
            QVERIFY(makeLink(usersFile, m_link));
        const QString put = whatIsAt(m_link);
        emulator.stop();
        QCOMPARE(whatIsAt(m_link), put);
        QCOMPARE(whatIsAt(usersFile), QStringLiteral("file: the user's"));
    }

    void aSecondEmulatorOnTheLinkRefuses()
    {
        Emulator first(withLink(m_link));
        QVERIFY(first.waitForReady());
        const QString firstsLink = whatIsAt(m_link);

        Emulator second(withLink(m_link));
        QCOMPARE(second.exitCode(), 2);
        QVERIFY2(second.err().contains("in use"), second.err().constData());
        QCOMPARE(whatIsAt(m_link), firstsLink);

        // The first still answers through its link, and removes it when it ends.
        LineEnd line(m_link);
        QVERIFY(line.isOpen());
        QVERIFY(line.write(bytesOf({12, 1})));
        QCOMPARE(line.readExactly(12, 5000), QByteArray("SHUTDOWN=1\r\n"));
        first.stop();
        QCOMPARE(whatIsAt(m_link), QStringLiteral("nothing"));
    }

    void repliesLeaveAtTheLineRate_data()
    {
        QTest::addColumn<QString>("echo");
        QTest::addColumn<int>("baud");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("replies");

        QByteArray everyByte;
        for (int i = 0; i < 256; ++i)
            everyByte.append(char(i));
        QTest::newRow("raw, 9600 baud") << "raw" << 9600 << everyByte << everyByte;
        QTest::newRow("raw, 2400 baud") << "raw" << 2400 << everyByte.left(64) << everyByte.left(64);
        QByteArray writes, lines;
        for (int value = 100; value < 120; ++value) {
            writes += bytesOf({1, value});
            lines += "D1=" + QByteArray::number(value) + "\r\n";
        }
        QTest::newRow("lines, 9600 baud") << "lines" << 9600 << writes << lines;
    }
    void repliesLeaveAtTheLineRate()
    {
        QFETCH(QString, echo);
        QFETCH(int, baud);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, replies);
        Emulator emulator(withLink(m_link, {QStringLiteral("--echo"), echo, QStringLiteral("--baud"), QString::number(baud)}));
        QVERIFY(emulator.waitForReady());
        LineEnd line(m_link);
        QVERIFY(line.isOpen());

        QElapsedTimer clock;
        clock.start();
        QVERIFY(line.write(sent));
        QCOMPARE(line.readExactly(replies.size(), 20000), replies);
        // The first byte may leave at once; each one after it takes ten bit times.
        const double lineMs = double(replies.size() - 1) * 10000.0 / baud;
        QVERIFY2(double(clock.nsecsElapsed()) / 1e6 >= lineMs,
                 qPrintable(QStringLiteral("%1 bytes back in %2 ms, the line needs %3 ms")
                                .arg(replies.size()).arg(double(clock.nsecsElapsed()) / 1e6).arg(lineMs)));
    }

    // Run as from a text console or over ssh: no X, no Wayland, no platform named.
    void runsWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("face");
        QTest::addColumn<QByteArray>("afterAWrite"); // on standard output
        QTest::newRow("the JSON stream") << QStringList{QStringLiteral("--state")} << QByteArray("\"register\":\"SHUTDOWN\"");
        QTest::newRow("the text face") << QStringList{QStringLiteral("--text")} << QByteArray("writes       1");
        QTest::newRow("no face named: the text face") << QStringList{} << QByteArray("writes       1");
    }
    void runsWithoutADisplay()
    {
        QFETCH(QStringList, face);
        QFETCH(QByteArray, afterAWrite);
        Emulator emulator(face + QStringList{QStringLiteral("--link"), m_link}, withoutADisplay());
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(m_link) || !emulator.isRunning(), "no link", 5000);
        LineEnd line(m_link);
        QVERIFY2(line.isOpen(), emulator.err().constData());
        QVERIFY(line.write(bytesOf({12, 1})));
        QVERIFY2(emulator.waitForOutput(afterAWrite), (emulator.out() + emulator.err()).constData());
        QVERIFY(emulator.isRunning());
    }

    void theWindowAskedForWithoutADisplayIsRefused()
    {
        Emulator emulator({QStringLiteral("--window"), QStringLiteral("--link"), m_link}, withoutADisplay());
        QCOMPARE(emulator.exitCode(), 2);
        QVERIFY2(emulator.err().contains("no display"), emulator.err().constData());
        QVERIFY(!QFileInfo(m_link).isSymLink());
    }

private:
    static QProcessEnvironment withoutADisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        return environment;
    }

    std::unique_ptr<QTemporaryDir> m_dir; // fresh for each case
    QString m_link;
};

QTEST_GUILESS_MAIN(EmulatorTest)
#include "emulator_test.moc"
