/*
 * Runs the built emulator as a process of its own, talks to it through its pseudo-terminal, and
 * judges what it printed, what came back and what is left at the link path. A test starts an
 * Emulator, waits for a sign of readiness, opens the link with LineEnd, writes address and data
 * bytes, and waits for the text or reply they should cause. jsonLines() and writesIn() turn the
 * state stream into events to compare. Output reaches the test only while a waiting method or
 * stop() gathers it, so checks of out() and err() come after one of those.
 */
#include "bytes.h"
#include "pattern/orientation.h"
#include "ptypair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <unistd.h>

using ledterm::test::bytesOf;
using ledterm::test::PtyPair;

// Lets QVariant hold the type, which is how a data column carries its values from the _data()
// function to QFETCH.
Q_DECLARE_METATYPE(ledterm::ModuleWay)

namespace {

// The emulator as its own process, its output gathered as it comes.
class Emulator {
public:
    // A start that fails is not reported here: the process is then not running, so the next
    // waitForReady() gives false and exitCode() gives -1. With an outputFile, out() stays empty
    // and the test has to read the file itself.
    explicit Emulator(const QStringList &arguments,
                      const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                      const QString &outputFile = {})
    {
        if (!outputFile.isEmpty())
            m_process.setStandardOutputFile(outputFile); // a flood's state lines would fill a pipe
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
        // Searches all output since the start, not just what is new, so a text that came before
        // the call counts at once. To wait for a second occurrence, use waitUntil() with a
        // condition that counts.
        return waitUntil([&] { return m_out.contains(text); }, timeoutMs);
    }
    // Waits until what has come makes done() true; false if the emulator ended first.
    bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && m_process.state() == QProcess::Running && clock.elapsed() < timeoutMs) {
            // Waits in slices of 50 ms, so that the deadline and the end of the process are
            // noticed even when nothing is printed.
            m_process.waitForReadyRead(50);
            gather();
        }
        // One more gathering after the loop: what the process wrote just before it ended still
        // counts, so an emulator that said the text and then quit gives true.
        gather();
        return done();
    }
    // Needs a run with --state on standard output, as this is a line of the JSON stream. Tests
    // that run only the text face, or send the output to a file, wait for the link or for a text
    // instead.
    bool waitForReady() { return waitForOutput("{\"ready\":"); }
    // The exit code once it has ended by itself, or -1 for a crash or no end in time.
    int exitCode(int timeoutMs = 5000)
    {
        // Call this before another wait has seen the process end: waitForFinished() returns false
        // for one that is no longer running, and the result would be -1 despite an ordinary exit.
        const bool ended = m_process.waitForFinished(timeoutMs);
        gather();
        return ended && m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    void stop()
    {
        // Tests call stop() to look at what is left behind, and the destructor calls it again; the
        // second call finds nothing running and only gathers.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
        gather(); // what it said on its way out
    }
    void killHard()
    {
        // SIGKILL cannot be caught, so the emulator gets no chance to tidy up, unlike the SIGTERM
        // that stop() sends.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    const QByteArray &out() const { return m_out; }
    const QByteArray &err() const { return m_err; }

private:
    void gather()
    {
        // Reading empties QProcess's buffers, so the text is appended to members that keep the
        // whole run for later checks.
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
    // O_NOCTTY keeps the line from becoming the test's controlling terminal, and O_NONBLOCK makes
    // a read or write return instead of hanging. A failed open shows in isOpen(), which the tests
    // check before using the line.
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
    bool write(const QByteArray &bytes)
    {
        // One write call has to take everything; a partial one counts as failure. That suits short
        // messages, while a flood goes through exchange().
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    QByteArray readExactly(qsizetype n, int timeoutMs)
    {
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        // Gives back what came when the time is up, so a comparison shows a short reply. The
        // result can also be longer than n when one read brings more, and the comparison then
        // fails on the surplus.
        while (out.size() < n && clock.elapsed() < timeoutMs) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(timeoutMs - clock.elapsed())) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            // EAGAIN and EINTR only mean that nothing was read this time, so the loop goes on; an
            // end of file or another error ends it with what has come so far.
            if (got > 0)
                out.append(buffer, got);
            else if (got == 0 || (errno != EAGAIN && errno != EINTR))
                break;
        }
        return out;
    }

    // Writes everything while reading what comes back, as a terminal would that keeps
    // reading during a flood; returns what came, once nothing more has for quietMs.
    QByteArray exchange(const QByteArray &bytes, int quietMs, int timeoutMs)
    {
        QByteArray in;
        qsizetype written = 0;
        QElapsedTimer clock, quiet;
        clock.start();
        quiet.start();
        // Quiet time alone does not end the loop while bytes are still unsent, because a full line
        // may hold back both directions for a while. Once all is sent, quietMs without input ends
        // it; timeoutMs ends it in either case.
        while (clock.elapsed() < timeoutMs && (written < bytes.size() || quiet.elapsed() < quietMs)) {
            // POLLOUT is asked for only while something is left to send. A line with room is
            // always writable, so otherwise poll() would return at once and the final quiet wait
            // would spin.
            pollfd p{m_fd, short(POLLIN | (written < bytes.size() ? POLLOUT : 0)), 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            if (p.revents & POLLOUT) {
                const ssize_t n = ::write(m_fd, bytes.constData() + written,
                                          size_t(std::min<qsizetype>(bytes.size() - written, 4096)));
                // The descriptor does not block, so a write may take only part of the block; the
                // next round goes on from there.
                if (n > 0)
                    written += n;
            }
            if (p.revents & POLLIN) {
                char buffer[4096];
                const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
                if (got > 0) {
                    in.append(buffer, got);
                    quiet.restart();
                }
            }
        }
        return in;
    }

private:
    int m_fd;
};

// The JSON lines of the state stream, in order.
QList<QJsonObject> jsonLines(const QByteArray &out)
{
    QList<QJsonObject> lines;
    // The text face can share standard output with the stream. Its lines, a line still incomplete
    // and the empty piece after the last newline do not parse as objects and are left out.
    for (const QByteArray &line : out.split('\n')) {
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            lines << document.object();
    }
    return lines;
}

QList<QJsonObject> writesIn(const QList<QJsonObject> &lines)
{
    QList<QJsonObject> writes;
    for (const QJsonObject &line : lines) {
        // Only an event for a completed address and data pair has this key; the ready line and the
        // events for lost bytes or dropped replies are told apart by its absence.
        if (line.contains(u"register"))
            writes << line;
    }
    return writes;
}

// The matrix rows of the state stream, "1" for a lit LED, column 1 first.
QJsonArray rowsOf(const ledterm::Pattern &p)
{
    QJsonArray rows;
    for (int r = 0; r < 8; ++r) {
        QString row;
        // A pattern holds one byte per column and bit r of it is row r, so this turns columns into
        // rows. With p[0] = 3 and the rest 0, the first two rows are "10000000" and the others all
        // zeros.
        for (int c = 0; c < 8; ++c)
            row += (p[size_t(c)] >> r) & 1 ? u'1' : u'0';
        rows.append(row);
    }
    return rows;
}

// What is at a path, to see whether it was touched.
QString whatIsAt(const QString &path)
{
    const QFileInfo info(path);
    // Asked first, because isDir() and exists() follow a link: a dangling one would pass for
    // nothing, and a link to a folder for the folder.
    if (info.isSymLink())
        return QStringLiteral("link to ") + info.symLinkTarget();
    if (info.isDir())
        return QStringLiteral("folder");
    if (!info.exists())
        return QStringLiteral("nothing");
    QFile file(path);
    // The content is part of the answer, so a file that was overwritten in place differs from the
    // one seen before.
    return file.open(QIODevice::ReadOnly) ? QStringLiteral("file: ") + QString::fromUtf8(file.readAll())
                                          : QStringLiteral("?");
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
    // Asks for both the text face and the JSON stream, so one run can be checked through either.
    // Further options go after the link.
    return QStringList{QStringLiteral("--text"), QStringLiteral("--state"), QStringLiteral("--link"), link} + more;
}

} // namespace

// What stands at the link path, either before the emulator starts or put there while it runs; two
// tests share these cases.
enum class AtThePath { Nothing, UsersFile, UsersFolder, UsersLink, DanglingLink, TerminalInUse };
Q_DECLARE_METATYPE(AtThePath)

// The emulator run as a person runs it, on its pseudo-terminal and its --link.
class EmulatorTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Qt Test calls init() before each data row, so a row never meets the link or files of an
        // earlier one. Nothing exists at m_link yet; the test decides what goes there.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_link = m_dir->filePath(QStringLiteral("ledmatrix"));
    }

    void theLinkTakesOnlyAFreePath_data()
    {
        QTest::addColumn<AtThePath>("before");
        QTest::addColumn<bool>("taken");
        QTest::newRow("nothing there") << AtThePath::Nothing << true;
        // A link whose target is gone counts as free, which is what lets a run take over from one
        // that was killed.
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
        // Stays open for the whole test, so the terminal that the last row's link names really is
        // in use while the emulator looks at it.
        PtyPair terminal;
        const QString usersFile = m_dir->filePath(QStringLiteral("notes.txt"));
        // Written in all rows, though only one links to it, so that the end can check that the
        // emulator left it as it was.
        QVERIFY(writeFile(usersFile, "the user's"));
        switch (before) {
        case AtThePath::Nothing: break;
        case AtThePath::UsersFile: QVERIFY(writeFile(m_link, "keep me")); break;
        case AtThePath::UsersFolder: QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ledmatrix"))); break;
        case AtThePath::UsersLink: QVERIFY(makeLink(usersFile, m_link)); break;
        case AtThePath::DanglingLink: QVERIFY(makeLink(m_dir->filePath(QStringLiteral("gone")), m_link)); break;
        case AtThePath::TerminalInUse: QVERIFY(makeLink(terminal.slavePath(), m_link)); break;
        }
        // Recorded before the start, so the refusal can be checked against exactly what was there,
        // content and link target included.
        const QString found = whatIsAt(m_link);

        Emulator emulator(withLink(m_link));
        if (!taken) {
            QCOMPARE(emulator.exitCode(), 2);
            // The message has to name the path and say that it stays as it is.
            QVERIFY2(emulator.err().contains(QFile::encodeName(m_link)) && emulator.err().contains("zůstává, jak je"),
                     emulator.err().constData());
            QCOMPARE(whatIsAt(m_link), found);
            return;
        }
        QVERIFY2(emulator.waitForReady(), emulator.err().constData());
        // Without --baud the line runs at 2400, and the ready line gives the settings in the form
        // a user would type into the terminal.
        QVERIFY(emulator.out().contains(QFile::encodeName(m_link) + ":2400,N,8,1"));
        QVERIFY2(whatIsAt(m_link).startsWith(u"link to /dev/pts/"), qPrintable(whatIsAt(m_link)));
        LineEnd line(m_link);
        QVERIFY(line.isOpen());
        // Address 12 is the shutdown register and 1 its data. The reply is the register's name,
        // "=", the value and CR LF, which makes 12 bytes.
        QVERIFY(line.write(bytesOf({12, 1})));
        QCOMPARE(line.readExactly(12, 5000), QByteArray("SHUTDOWN=1\r\n"));
        emulator.stop();
        // A link the emulator made is removed when it is asked to end, so the path is free again.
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
            // The killed run's link must still be there, or the takeover below would only be the
            // ordinary start on a free path.
            QVERIFY(QFileInfo(m_link).isSymLink());
            Emulator next(withLink(m_link));
            if (next.waitForReady()) {
                QVERIFY2(whatIsAt(m_link).startsWith(u"link to /dev/pts/"), qPrintable(whatIsAt(m_link)));
                next.stop();
                QCOMPARE(whatIsAt(m_link), QStringLiteral("nothing"));
                return;
            }
            // exists() follows the link, so it is true only if the target is there, meaning that
            // another program now has the terminal. A refusal with a dangling link fails at once,
            // and the tenth refusal fails too, so the loop ends.
            QVERIFY2(QFileInfo::exists(m_link) && attempt < 10, next.err().constData());
            // Removes the link itself, not what it points to, and gives the next attempt a free
            // path.
            QVERIFY(QFile::remove(m_link)); // the other program's terminal is left alone
        }
    }

    // The user puts something else at the path while the emulator runs: it stays.
    void whatTheUserPutsThereStays_data()
    {
        QTest::addColumn<AtThePath>("during");
        QTest::newRow("a file") << AtThePath::UsersFile;
        QTest::newRow("a link to a file") << AtThePath::UsersLink;
        // The link is simply gone when the emulator ends, and ending must not bring anything back.
        QTest::newRow("nothing") << AtThePath::Nothing;
    }
    void whatTheUserPutsThereStays()
    {
        QFETCH(AtThePath, during);
        const QString usersFile = m_dir->filePath(QStringLiteral("notes.txt"));
        QVERIFY(writeFile(usersFile, "the user's"));
        Emulator emulator(withLink(m_link));
        QVERIFY(emulator.waitForReady());
        // The emulator still runs and holds its terminal; only its name in the folder is taken
        // away.
        QVERIFY(QFile::remove(m_link));
        if (during == AtThePath::UsersFile)
            QVERIFY(writeFile(m_link, "keep me"));
        else if (during == AtThePath::UsersLink)
            QVERIFY(makeLink(usersFile, m_link));
        // On ending, the emulator may remove only its own link, so the state after the stop has to
        // equal this one.
        const QString put = whatIsAt(m_link);
        emulator.stop();
        QCOMPARE(whatIsAt(m_link), put);
        QCOMPARE(whatIsAt(usersFile), QStringLiteral("file: the user's"));
    }

    void aSecondEmulatorOnTheLinkRefuses()
    {
        Emulator first(withLink(m_link));
        QVERIFY(first.waitForReady());
        // Holds the target as well, so a second emulator that replaced the link by one to its own
        // terminal would be noticed.
        const QString firstsLink = whatIsAt(m_link);

        Emulator second(withLink(m_link));
        QCOMPARE(second.exitCode(), 2);
        // The reason given must be that the path names a terminal in use, not just that something
        // is there.
        QVERIFY2(second.err().contains("terminál, který se používá"), second.err().constData());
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
        // All 256 values, control characters included, so a terminal setting that translates or
        // swallows a byte, such as CR to LF, shows up as a difference.
        for (int i = 0; i < 256; ++i)
            everyByte.append(char(i));
        QTest::newRow("raw, 9600 baud") << "raw" << 9600 << everyByte << everyByte;
        // Only 64 bytes at the slower rate: 63 × 10000 / 2400 is 262.5 ms, about as long as the
        // 256 bytes take at 9600.
        QTest::newRow("raw, 2400 baud") << "raw" << 2400 << everyByte.left(64) << everyByte.left(64);
        QByteArray writes, lines;
        // Three digits throughout, so a line such as "D1=100" with CR LF has 8 bytes and the 20
        // replies have 160.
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
        Emulator emulator(
            withLink(m_link, {QStringLiteral("--echo"), echo, QStringLiteral("--baud"), QString::number(baud)}));
        QVERIFY(emulator.waitForReady());
        LineEnd line(m_link);
        QVERIFY(line.isOpen());

        QElapsedTimer clock;
        // Started before the write, since replies may begin before write() returns and a later
        // start would measure too short a time.
        clock.start();
        QVERIFY(line.write(sent));
        QCOMPARE(line.readExactly(replies.size(), 20000), replies);
        // The first byte may leave at once; each one after it takes ten bit times.
        const double lineMs = double(replies.size() - 1) * 10000.0 / baud;
        // Only a lower limit is checked, so a busy machine that delays the replies cannot fail the
        // test; replies that come back faster than the line allows do.
        QVERIFY2(double(clock.nsecsElapsed()) / 1e6 >= lineMs,
                 qPrintable(QStringLiteral("%1 bytes back in %2 ms, the line needs %3 ms")
                                .arg(replies.size())
                                .arg(double(clock.nsecsElapsed()) / 1e6)
                                .arg(lineMs)));
    }

    // Run as from a text console or over ssh: no X, no Wayland, no platform named.
    void runsWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("face");
        QTest::addColumn<QByteArray>("afterAWrite"); // on standard output
        QTest::newRow("the JSON stream") << QStringList{QStringLiteral("--state")}
                                         << QByteArray("\"register\":\"SHUTDOWN\"");
        // The text face counts the writes, and after the single one below the counter must show 1.
        QTest::newRow("the text face") << QStringList{QStringLiteral("--text")} << QByteArray("zápisů         1");
        QTest::newRow("no face named: the text face") << QStringList{} << QByteArray("zápisů         1");
    }
    void runsWithoutADisplay()
    {
        QFETCH(QStringList, face);
        QFETCH(QByteArray, afterAWrite);
        Emulator emulator(face + QStringList{QStringLiteral("--link"), m_link}, withoutADisplay());
        // The link is the sign of readiness here, as the text rows have no JSON stream to announce
        // it. An emulator that ends also stops the wait, and the open below then fails with its
        // error output.
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(m_link) || !emulator.isRunning(), "no link", 5000);
        LineEnd line(m_link);
        QVERIFY2(line.isOpen(), emulator.err().constData());
        QVERIFY(line.write(bytesOf({12, 1})));
        QVERIFY2(emulator.waitForOutput(afterAWrite), (emulator.out() + emulator.err()).constData());
        // Having answered is not enough: it must still be running after it has drawn the write.
        QVERIFY(emulator.isRunning());
    }

    // Help and version answer and end, also with no display.
    void helpAndVersionAnswer_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("out");
        // The whole answer is given here, while for help only the first word is, since the check
        // is on how the output starts.
        QTest::newRow("version") << QStringLiteral("--version")
                                 << QByteArray("led-matrix-emulator " LEDTERM_VERSION "\n");
        QTest::newRow("help names it") << QStringLiteral("--help") << QByteArray("Použití: ");
    }
    void helpAndVersionAnswer()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, out);
        Emulator emulator({option}, withoutADisplay());
        QCOMPARE(emulator.exitCode(), 0);
        QVERIFY2(emulator.out().startsWith(out), emulator.out().constData());
        if (option == u"--help")
            QVERIFY2(emulator.out().contains("-v, --version"), emulator.out().constData());
    }

    void theWindowAskedForWithoutADisplayIsRefused()
    {
        Emulator emulator({QStringLiteral("--window"), QStringLiteral("--link"), m_link}, withoutADisplay());
        QCOMPARE(emulator.exitCode(), 2);
        QVERIFY2(emulator.err().contains("pro okno není displej"), emulator.err().constData());
        // isSymLink() is true for a dangling link as well, so even a link left over from an
        // emulator that has ended would be found.
        QVERIFY(!QFileInfo(m_link).isSymLink());
    }

    // The registers stay as written; the lit LEDs are what a module wired that way shows.
    void theOrientationTurnsTheLitMatrix_data()
    {
        QTest::addColumn<ledterm::ModuleWay>("way");
        // Each way is passed by name on the command line and as a value to shownBy(), so the
        // emulator's drawing is compared with the shared orientation code.
        QTest::newRow("normal") << ledterm::ModuleWay::Normal;
        QTest::newRow("cw90") << ledterm::ModuleWay::Cw90;
        QTest::newRow("mirror") << ledterm::ModuleWay::Mirror;
        QTest::newRow("mirror-cw270") << ledterm::ModuleWay::MirrorCw270;
    }
    void theOrientationTurnsTheLitMatrix()
    {
        QFETCH(ledterm::ModuleWay, way);
        const ledterm::Pattern figure = ledterm::orientationTestFigure();
        Emulator emulator(withLink(m_link, {QStringLiteral("--orientation"), ledterm::moduleWayName(way)}));
        QVERIFY2(emulator.waitForReady(), emulator.err().constData());
        LineEnd line(m_link);
        QVERIFY(line.isOpen());
        // At power-on the chip is in shutdown with a scan limit of 0. Address 12 with 1 ends the
        // shutdown and address 11 with 7 lets all eight columns light; without these the rows
        // would not show the figure.
        QByteArray bytes = bytesOf({12, 1, 11, 7});
        for (int c = 1; c <= 8; ++c)
            bytes += bytesOf({c, figure[size_t(c - 1)]});
        QVERIFY(line.write(bytes));
        // Column 8 is written last, so its event comes after all eight digit registers have been
        // set.
        QVERIFY2(emulator.waitForOutput("\"register\":\"D8\""), emulator.out().constData());

        const QJsonObject last = writesIn(jsonLines(emulator.out())).last();
        QJsonArray digits;
        for (quint8 b : figure)
            digits.append(int(b));
        // The digits must equal the figure for all four ways; only the rows below may turn with
        // the orientation.
        QCOMPARE(last[u"digits"].toArray(), digits);
        QCOMPARE(last[u"rows"].toArray(), rowsOf(ledterm::shownBy(way, figure)));
    }

    // A mistake on the emulator's command line, as on the terminal's: one Czech line, where
    // help is, status 2, and no link made.
    void aMistakeIsOneLineAndAPointer_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("unknown option") << QStringList{"--bogus"} << QByteArray("neznámá volba „--bogus“");
        QTest::newRow("a missing value") << QStringList{"--baud"} << QByteArray("za --baud chybí hodnota");
        QTest::newRow("a value for a flag") << QStringList{"--state=1"} << QByteArray("--state nebere hodnotu");
        QTest::newRow("a stray argument") << QStringList{"/dev/pts/3"} << QByteArray("nečekaný argument „/dev/pts/3“");
        QTest::newRow("a rate no line has")
            << QStringList{"--baud", "2401"} << QByteArray("--baud: taková rychlost linky není, ne „2401“");
        QTest::newRow("an unknown echo") << QStringList{"--echo", "all"}
                                         << QByteArray("--echo bere lines, none nebo raw, ne „all“");
        // The doubled backslash is C++ notation; the emulator receives \xZZ, whose two characters
        // after the x are no hexadecimal digits.
        QTest::newRow("a bad escape") << QStringList{"--send", "\\xZZ"}
                                      << QByteArray("za \\x mají stát dvě šestnáctkové číslice");
        QTest::newRow("both faces") << QStringList{"--text", "--window"}
                                    << QByteArray("--text a --window nejdou spolu; jen jedno z nich");
    }
    void aMistakeIsOneLineAndAPointer()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, line);
        // A valid link option goes along, so an emulator that carried on despite the mistake would
        // leave a link for the last check to find.
        Emulator emulator(QStringList{QStringLiteral("--link"), m_link} + arguments, withoutADisplay());
        QCOMPARE(emulator.exitCode(), 2);
        // Compares the whole of standard error, so an extra line, such as a warning from a
        // library, fails as well.
        QCOMPARE(emulator.err(),
                 "led-matrix-emulator: " + line + "\nVšechny tvary a volby vypíše „led-matrix-emulator --help“.\n");
        QVERIFY(emulator.out().isEmpty());
        QVERIFY(!QFileInfo(m_link).isSymLink());
    }

    // The text face says in Czech what waits: the address and the register it reaches.
    void theTextFaceNamesTheWaitingRegisterInCzech_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("shutdown") << 12 << QByteArray("čeká na data k adrese 12 (vypnutí)");
        QTest::newRow("a column") << 3 << QByteArray("čeká na data k adrese 3 (sloupec 3)");
        QTest::newRow("no-op") << 0 << QByteArray("čeká na data k adrese 0 (prázdný příkaz)");
        QTest::newRow("scan limit") << 11 << QByteArray("čeká na data k adrese 11 (počet sloupců)");
    }
    void theTextFaceNamesTheWaitingRegisterInCzech()
    {
        QFETCH(int, address);
        QFETCH(QByteArray, said);
        Emulator emulator({QStringLiteral("--text"), QStringLiteral("--link"), m_link}, withoutADisplay());
        // Waits until the face asks for an address, which shows that it has started and is between
        // pairs before the byte goes out.
        QVERIFY(emulator.waitForOutput("čeká na adresu"));
        LineEnd line(m_link);
        QVERIFY(line.isOpen());
        // A single byte is an address without its data, so the emulator stays in the waiting state
        // that the text describes.
        QVERIFY(line.write(bytesOf({quint8(address)})));
        QVERIFY2(emulator.waitForOutput(said), emulator.out().right(400).constData());
        // These are the register names of the JSON stream and of the replies; none of them may
        // turn up in the Czech face.
        for (const char *english : {"SHUTDOWN", "SCANLIMIT", "NOOP", "INTENSITY", "DECODE"})
            QVERIFY2(!emulator.out().contains(english), english);
    }

    void anUnknownOrientationIsRefused()
    {
        Emulator emulator(withLink(m_link, {QStringLiteral("--orientation"), QStringLiteral("cw45")}));
        QCOMPARE(emulator.exitCode(), 2);
        QVERIFY2(emulator.err().contains("--orientation bere normal"), emulator.err().constData());
        QVERIFY(!QFileInfo(m_link).isSymLink());
    }

    // Bytes spaced as the sender spaced them; those that came too soon after the last byte
    // taken are lost, and the pairing goes on with the bytes that were taken.
    void bytesTooSoonAreLost_data()
    {
        QTest::addColumn<double>("minGapMs");
        QTest::addColumn<int>("spacingMs"); // 0: all in one write
        QTest::addColumn<bool>("lossExpected");
        // At the default 2400 baud a byte of ten bits takes about 4.17 ms, so even bytes written
        // together are further apart than 3 ms.
        QTest::newRow("below one byte time on the wire, back to back") << 3.0 << 0 << false;
        QTest::newRow("below the sender's pauses") << 20.0 << 150 << false;
        // Sixteen bytes in a row span 15 × 4.17, about 62.5 ms. If they arrive together, only the
        // first is taken and the other 15 fall within its 100 ms.
        QTest::newRow("above one byte time, back to back") << 100.0 << 0 << true;
        // Bytes about 40 ms apart: the next one or two after a taken byte come too soon, then one
        // is taken again.
        QTest::newRow("above the sender's pauses") << 120.0 << 40 << true;
    }
    void bytesTooSoonAreLost()
    {
        QFETCH(double, minGapMs);
        QFETCH(int, spacingMs);
        QFETCH(bool, lossExpected);
        Emulator emulator(withLink(m_link, {QStringLiteral("--min-gap"), QString::number(minGapMs),
                                            QStringLiteral("--echo"), QStringLiteral("raw")}));
        QVERIFY2(emulator.waitForReady(), emulator.err().constData());
        LineEnd line(m_link);
        QVERIFY(line.isOpen());

        // All different, so that each event in the stream names the byte it came from.
        QByteArray sent;
        // Gives the pairs 1 and 0x40 up to 8 and 0x47. No value occurs twice, and the check of the
        // lost bytes further down relies on that.
        for (int i = 0; i < 8; ++i)
            sent += bytesOf({1 + i % 8, 0x40 + i});
        if (spacingMs == 0) {
            QVERIFY(line.write(sent));
        } else {
            for (char byte : sent) {
                QVERIFY(line.write(QByteArray(1, byte)));
                QTest::qSleep(spacingMs);
            }
        }
        // Every byte shows as lost or in a write, but for an address that waits for its data.
        const auto accounted = [&] {
            qsizetype n = 0;
            // A lost event stands for one byte and a write for two, an address and its data.
            for (const QJsonObject &event : jsonLines(emulator.out()))
                n += event.contains(u"lost") ? 1 : event.contains(u"register") ? 2 : 0;
            // One byte may be missing, as a lone address at the end causes no event. With 15 lost
            // and the first one waiting, the sum is 15 of 16, and that is enough.
            return n >= sent.size() - 1;
        };
        QVERIFY2(emulator.waitUntil(accounted), emulator.out().constData());
        QTest::qWait(300); // a last byte still on its way
        // The condition is true at once, so this does not wait; it only gathers what was printed
        // during the pause.
        emulator.waitUntil([] { return true; });

        QByteArray lost, taken;
        for (const QJsonObject &event : jsonLines(emulator.out())) {
            if (event.contains(u"lost")) {
                lost += char(event[u"lost"].toInt());
                QVERIFY2(event[u"gapMs"].toDouble() < minGapMs, qPrintable(QJsonDocument(event).toJson()));
                // The stream's running total has to match the lost events seen so far, so an event
                // left out would show.
                QCOMPARE(event[u"lostInAll"].toInt(), lost.size());
            } else if (event.contains(u"register")) {
                taken += char(event[u"address"].toInt());
                taken += char(event[u"data"].toInt());
            }
        }
        QCOMPARE(!lost.isEmpty(), lossExpected);
        // The bytes taken are the sent ones but the lost, in order; they come back as the
        // echo, and pair up into the writes, a lone address perhaps still waiting.
        QByteArray kept;
        // Walks through the sent bytes with l at the next lost one. For 01 40 02 41 with 40 lost,
        // kept is 01 02 41, and 01 then pairs with 02.
        qsizetype l = 0;
        for (char byte : sent) {
            if (l < lost.size() && lost[l] == byte)
                ++l;
            else
                kept += byte;
        }
        // Reached only if all lost bytes were found among the sent ones in the same order; an
        // unknown or misplaced one would hold l back.
        QCOMPARE(l, lost.size());
        QCOMPARE(line.readExactly(kept.size(), 5000).toHex(' '), kept.toHex(' '));
        // Taken comes from complete writes and may be one byte shorter than kept, so only that
        // much is compared; the next check limits the difference to one.
        QCOMPARE(taken.toHex(' '), kept.left(taken.size()).toHex(' '));
        QVERIFY2(kept.size() - taken.size() <= 1, emulator.out().constData());
    }

    // The digit registers at power-on, seen in the first write's state (a no-op changes none).
    void powerUpFillsTheDigitsAsAsked_data()
    {
        QTest::addColumn<QString>("powerUp");
        QTest::newRow("clean") << "clean";
        QTest::newRow("random") << "random";
    }
    void powerUpFillsTheDigitsAsAsked()
    {
        QFETCH(QString, powerUp);
        QSet<QString> different;
        // One random start cannot show that the contents vary, so several are compared.
        const int runs = 4;
        for (int run = 0; run < runs; ++run) {
            Emulator emulator(withLink(m_link, {QStringLiteral("--power-up"), powerUp}));
            QVERIFY2(emulator.waitForReady(), emulator.err().constData());
            LineEnd line(m_link);
            QVERIFY(line.isOpen());
            // The state is printed with a write, and address 0 is the no-op, so this brings up the
            // digits without changing them.
            QVERIFY(line.write(bytesOf({0, 0})));
            QVERIFY2(emulator.waitForOutput("\"register\":\"NOOP\""), emulator.out().constData());
            const QJsonObject first = writesIn(jsonLines(emulator.out())).first();
            const QJsonArray digits = first[u"digits"].toArray();
            QCOMPARE(digits.size(), 8);
            int lit = 0;
            for (const QJsonValue &digit : digits)
                lit += digit.toInt() != 0;
            if (powerUp == u"clean")
                QCOMPARE(lit, 0);
            else
                QVERIFY2(lit > 0, qPrintable(QJsonDocument(digits).toJson(QJsonDocument::Compact)));
            // The compact JSON text serves as the key, so equal contents from different runs count
            // once.
            different.insert(QString::fromUtf8(QJsonDocument(digits).toJson(QJsonDocument::Compact)));
            // The rest as the data sheet has it: dark in shutdown, whatever the digits hold.
            QCOMPARE(first[u"shutdown"].toBool(), true);
            QCOMPARE(first[u"scanLimit"].toInt(), 0);
            QCOMPARE(first[u"intensity"].toInt(), 0);
            QCOMPARE(first[u"decodeMode"].toInt(), 0);
            QCOMPARE(first[u"displayTest"].toBool(), false);
            // An empty pattern is all zeros, giving eight dark rows even when the digits hold
            // random bits, because of the shutdown.
            QCOMPARE(first[u"rows"].toArray(), rowsOf({}));
            emulator.stop();
        }
        // Clean runs must leave exactly one entry in the set, random ones at least two.
        QCOMPARE(different.size() > 1, powerUp == u"random");
    }

    // A flood the line cannot carry back in time: the oldest replies go, whole lines only,
    // and how many went is said.
    void aFloodDropsWholeReplyLines()
    {
        const QString stateFile = m_dir->filePath(QStringLiteral("state.jsonl"));
        Emulator emulator({QStringLiteral("--text"), QStringLiteral("--state"), QStringLiteral("--link"), m_link,
                           QStringLiteral("--baud"), QStringLiteral("921600")},
                          QProcessEnvironment::systemEnvironment(), stateFile);
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(m_link) || !emulator.isRunning(), "no link", 5000);
        LineEnd line(m_link);
        QVERIFY2(line.isOpen(), emulator.err().constData());

        // The last write, i = 19999, goes to column 8 with value 31, so the newest reply has to be
        // D8=31.
        const int writes = 20000; // about 170 KB of lines back, far over the 64 KiB kept
        QByteArray flood;
        for (int i = 0; i < writes; ++i)
            flood += bytesOf({1 + i % 8, i % 256});
        const QByteArray back = line.exchange(flood, 2000, 60000);
        // Ends the emulator before the state file is read, so that its last events are in it.
        emulator.stop();

        // Text that ends in a newline leaves an empty last piece, so the number of replies is
        // lines.size() - 1. The CR of each line ending stays in its piece, and the pattern below
        // expects it.
        const QList<QByteArray> lines = back.split('\n');
        QCOMPARE(lines.last(), QByteArray()); // nothing cut off at the end
        const QRegularExpression form(QStringLiteral("^D([1-8])=(\\d{1,3})\r$"));
        int next = 0; // the first write a line may still be
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QRegularExpressionMatch m = form.match(QString::fromLatin1(lines[i]));
            QVERIFY2(m.hasMatch(),
                     qPrintable(QStringLiteral("line %1: %2").arg(i).arg(QString::fromLatin1(lines[i].toHex(' ')))));
            // Each line is a later write than the one before it (the earliest such one).
            const int column = m.captured(1).toInt(), value = m.captured(2).toInt();
            // Column and value repeat after 256 writes, so D1=0 may stand for write 0, 256 or 512.
            // Taking the earliest leaves the most writes for later lines, so it never rejects an
            // order that is possible.
            while (next < writes && (1 + next % 8 != column || next % 256 != value))
                ++next;
            QVERIFY2(next < writes, lines[i].constData());
            // Moves past the matched write, so that one write cannot account for two reply lines.
            ++next;
        }
        // The newest reply is never dropped: the last write's line came.
        QCOMPARE(lines[lines.size() - 2],
                 "D" + QByteArray::number(1 + (writes - 1) % 8) + '=' + QByteArray::number((writes - 1) % 256) + '\r');

        QFile state(stateFile);
        QVERIFY(state.open(QIODevice::ReadOnly));
        qint64 dropped = 0, droppedInAll = 0;
        int writesSeen = 0;
        for (const QJsonObject &event : jsonLines(state.readAll())) {
            if (event.contains(u"dropped")) {
                QCOMPARE(event[u"unit"].toString(), QStringLiteral("lines"));
                dropped += event[u"dropped"].toInteger();
                droppedInAll = event[u"droppedInAll"].toInteger();
                // An event gives the replies dropped since the one before and the total so far,
                // and the sum of the first must match the second.
                QCOMPARE(droppedInAll, dropped);
            } else if (event.contains(u"register")) {
                ++writesSeen;
            }
        }
        // Only replies may be dropped: all 20000 writes must still have reached the registers.
        QCOMPARE(writesSeen, writes);
        QVERIFY(dropped > 0);
        // Whatever did not come back must have been reported as dropped, with nothing missing and
        // nothing counted twice.
        QCOMPARE(dropped + (lines.size() - 1), qint64(writes));
        QVERIFY2(emulator.err().contains("zahozeno"), emulator.err().constData());
    }

private:
    static QProcessEnvironment withoutADisplay()
    {
        // Starts from the full environment and takes out just these three, so the emulator still
        // finds its libraries and locale as usual.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        return environment;
    }

    std::unique_ptr<QTemporaryDir> m_dir; // fresh for each case
    QString m_link;
};

// Gives the test an event loop, which qWait() and QTRY need, but no GUI, so it can itself run
// without a display.
QTEST_GUILESS_MAIN(EmulatorTest)
#include "emulator_test.moc"
