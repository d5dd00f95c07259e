/*
 * Checks the command line at two levels: parseCommandLine called in this process, then the built
 * programs started as child processes and judged by their output, exit status and effect on files
 * and ports. Most slots are table driven: the slot ending in _data fills the rows, and its
 * namesake runs once per row, putting the program's name in front of the arguments as argv[0]
 * would be. The process tests that let a window run give it a temporary XDG_CONFIG_HOME, so a
 * person's own settings are neither read nor changed. The demo test also follows the emulator
 * through /proc with the three static helpers, which ties it to Linux.
 */
#include "gate/pause.h"
#include "cli/commandline.h"
#include "pattern/scrolltext.h"
#include "ptypair.h"
#include "serial/qserialcomlink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;
using ledterm::test::PtyPair;
using Action = CommandLine::Action;

// QTest keeps table cells as meta-type values, so addColumn<Action> and QFETCH(Action, ...) both
// go through this type's registration.
Q_DECLARE_METATYPE(CommandLine::Action)

class CommandLineTest : public QObject {
    Q_OBJECT
private:
    // What follows --link on a process's command line; empty without one.
    static QString linkOf(qint64 pid)
    {
        // The kernel gives the arguments as one run of bytes, each ended by a zero byte, so a path
        // with spaces in it still comes back as one word.
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // A process that has already gone gives the same empty answer as one without --link; the
        // caller polls, so either simply means "not yet".
        if (!cmdline.open(QIODevice::ReadOnly))
            return {};
        const QList<QByteArray> words = cmdline.readAll().split('\0');
        // Matches a whole word, so the form --link=PATH would not be found. From
        // "emu\0--link\0/tmp/x\0" the split gives emu, --link, /tmp/x and an empty last word; at
        // is 1 and the answer is /tmp/x.
        const qsizetype at = words.indexOf("--link");
        // The bound check covers a --link with no word after it. With the usual closing zero byte
        // the word after a final --link is the empty one, which reads as no link too.
        return at >= 0 && at + 1 < words.size() ? QString::fromLocal8Bit(words[at + 1]) : QString();
    }
    // Whether the process holds this device open.
    static bool opens(qint64 pid, const QString &device)
    {
        // This directory holds one symbolic link per open descriptor, named by its number and
        // pointing at what is open.
        const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
        // QDir::System is what lets links to device files into the listing; without it a
        // descriptor on a pseudo-terminal would be left out. The comparison is of path texts, so
        // device must be the full path as the kernel writes it, not a link to it.
        for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == device)
                return true;
        // Also the answer when the directory cannot be listed, as for a process that has ended:
        // the list is then empty.
        return false;
    }
    // The processes whose parent is pid and whose name begins so (the kernel keeps 15 characters).
    static QList<qint64> childrenNamed(qint64 pid, const QByteArray &name)
    {
        // One pass over /proc, a snapshot: a child started during the walk may be missed, so a
        // caller waiting for one has to ask again.
        QList<qint64> found;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            // Processes are the entries whose names are numbers; "self", "sys" and the like fail
            // the conversion and are skipped.
            const qint64 child = entry.toLongLong(&number);
            if (!number)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            // A process may end between the listing and this open. That is no error here, it is
            // just no longer a candidate.
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the name may hold spaces, so split at its ')'.
            const QByteArray line = stat.readAll();
            // The last ')' and not the first, since the name may hold one itself, while the fields
            // after the name have no brackets.
            const qsizetype close = line.lastIndexOf(')');
            // In "42 (led-matrix-emul) S 17 1" the '(' is at 3 and the last ')' at 19, so 19 - 3 -
            // 1 = 15 characters are taken: led-matrix-emul.
            const QByteArray comm = line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1);
            // Skips the ')' and the space after it, so the fields count from the state: for the
            // same line rest[0] is "S" and rest[1] is "17", the parent's number.
            const QList<QByteArray> rest = line.mid(close + 2).split(' ');
            if (rest.size() > 1 && rest[1].toLongLong() == pid && comm.startsWith(name))
                found << child;
        }
        return found;
    }

private slots:
    // Runs once before the other slots. Qt would otherwise take the application name from the
    // test's own executable, while the expected texts speak of led-matrix-terminal.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("led-matrix-terminal")); }

    // In the settings column QString() and "" differ: the null one means that no port text was
    // given, the empty one that --port came with an empty value. New rows must keep to this, since
    // the test compares isNull() as well.
    void readsTheArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("open");
        // Rows that run the window leave this null, and any output begins with a null text, so
        // they make no claim about what is printed.
        QTest::addColumn<QString>("saying"); // what the output begins with or holds
        QTest::newRow("nothing") << QStringList{} << Action::Run << QString() << false << QString();
        QTest::newRow("port") << QStringList{"--port", "/dev/ttyUSB0:9600,E,7,1"} << Action::Run
                              << "/dev/ttyUSB0:9600,E,7,1" << false << QString();
        QTest::newRow("port= and open") << QStringList{"--open", "--port=COM3:2400,N,8,1"} << Action::Run
                                        << "COM3:2400,N,8,1" << true << QString();
        QTest::newRow("open alone opens the designed text")
            << QStringList{"--open"} << Action::Run << QString() << true << QString();
        QTest::newRow("an empty port text is a text")
            << QStringList{"--port", ""} << Action::Run << "" << false << QString();
        // The word "offscreen" belongs to -platform and must not be reported as a stray argument;
        // -reverse takes no value and -style carries its own after the '='.
        QTest::newRow("Qt's own options are Qt's")
            << QStringList{"-platform", "offscreen", "--port", "COM2:2400,N,8,1", "-reverse", "-style=fusion"}
            << Action::Run << "COM2:2400,N,8,1" << false << QString();
        QTest::newRow("help")
            << QStringList{"--help"} << Action::ShowHelp << QString() << false
            << "Použití: led-matrix-terminal [--port NASTAVENÍ] [--open]\n         led-matrix-terminal --demo\n";
        QTest::newRow("h") << QStringList{"-h"} << Action::ShowHelp << QString() << false
                           << "Použití: led-matrix-terminal";
        QTest::newRow("version") << QStringList{"--version"} << Action::ShowVersion << QString() << false
                                 << "led-matrix-terminal ";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << Action::Fail << QString() << false
                                        << "led-matrix-terminal: neznámá volba „--bogus“\n";
        // The whole word comes back in the message with its single dash, not taken apart into the
        // letters b, o, g, u, s.
        QTest::newRow("unknown option with one dash") << QStringList{"-bogus"} << Action::Fail << QString() << false
                                                      << "led-matrix-terminal: neznámá volba „-bogus“\n";
        // The valid --open before the mistake is dropped as well: a failed line is expected with
        // open false, so nothing of it can be acted on by accident.
        QTest::newRow("missing value") << QStringList{"--open", "--port"} << Action::Fail << QString() << false
                                       << "led-matrix-terminal: za --port chybí hodnota\n";
        QTest::newRow("a value for an option without one") << QStringList{"--open=yes"} << Action::Fail << QString()
                                                           << false << "led-matrix-terminal: --open nebere hodnotu\n";
        // "/dev/" has 5 characters and ":2400,N,8,1" has 11, hence the 16 taken off: the whole
        // text is exactly settingsBoxLimit long. The message two rows on has 32768 and 32767
        // written out, so a change of the limit has to be followed there.
        const QString longest = QStringLiteral("/dev/") + QString(settingsBoxLimit - 16, u'x')
                                + QStringLiteral(":2400,N,8,1");
        QTest::newRow("a port text as long as the box holds")
            << QStringList{"--port", longest} << Action::Run << longest << false << QString();
        // One character past the limit is enough to fail, which together with the row above pins
        // the boundary from both sides.
        QTest::newRow("a port text longer than the box holds")
            << QStringList{"--open", "--port", longest + u'1'} << Action::Fail << QString() << false
            << "led-matrix-terminal: text za --port má 32768 znaků; pole nastavení jich pojme nejvýš 32767\n";
        // An argument that looks like a port's settings gets a hint towards --port; the plain word
        // in the next row gets the bare message.
        QTest::newRow("a stray argument")
            << QStringList{"/dev/ttyUSB0:2400,N,8,1"} << Action::Fail << QString() << false
            << "led-matrix-terminal: nečekaný argument „/dev/ttyUSB0:2400,N,8,1“ (nastavení portu patří za --port)\n";
        QTest::newRow("a stray word") << QStringList{"ahoj"} << Action::Fail << QString() << false
                                      << "led-matrix-terminal: nečekaný argument „ahoj“\n";
    }
    void readsTheArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, settings);
        QFETCH(bool, open);
        QFETCH(QString, saying);
        const CommandLine got = parseCommandLine(QStringList{QStringLiteral("led-matrix-terminal")} + arguments);
        QCOMPARE(got.action, action);
        QCOMPARE(got.settingsText, settings);
        // QCOMPARE takes a null and an empty QString for equal, so the line above cannot tell "no
        // --port" from "--port with nothing"; this one does.
        QCOMPARE(got.settingsText.isNull(), settings.isNull());
        QCOMPARE(got.open, open);
        QVERIFY2(got.output.startsWith(saying), qPrintable(got.output));
        if (action == Action::ShowHelp)
            QVERIFY2(got.output.contains(QStringLiteral("--port <nastavení>")), qPrintable(got.output));
        // A mistake is its one line and where help is, not the whole usage.
        if (action == Action::Fail)
            QCOMPARE(got.output.section(u'\n', 1),
                     QStringLiteral("Všechny tvary a volby vypíše „led-matrix-terminal --help“.\n"));
    }

    void readsTheDemo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("saying");
        QTest::newRow("demo") << QStringList{"--demo"} << Action::Run << true << QString();
        // --open adds nothing to --demo, but the two together are accepted and not treated as a
        // contradiction.
        QTest::newRow("demo, opened anyway")
            << QStringList{"--open", "--demo", "-platform", "offscreen"} << Action::Run << true << QString();
        QTest::newRow("not asked") << QStringList{"--open"} << Action::Run << false << QString();
        QTest::newRow("demo with a port of the user's")
            << QStringList{"--demo", "--port", "/dev/ttyUSB0:2400,N,8,1"} << Action::Fail << false
            << "led-matrix-terminal: --demo otevírá port emulátoru; --port k němu nepatří";
        QTest::newRow("help tells of it") << QStringList{"--help"} << Action::ShowHelp << false << "Použití:";
    }
    void readsTheDemo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(bool, demo);
        QFETCH(QString, saying);
        const CommandLine got = parseCommandLine(QStringList{QStringLiteral("led-matrix-terminal")} + arguments);
        QCOMPARE(got.action, action);
        QCOMPARE(got.demo, demo);
        QVERIFY2(got.output.startsWith(saying), qPrintable(got.output));
        // The help row gains most from this: its expected beginning says nothing of --demo, while
        // the failing row's message names it already.
        if (action != Action::Run)
            QVERIFY2(got.output.contains(QStringLiteral("--demo")), qPrintable(got.output));
        // The failing row did name a port, yet none of it may be left in the result.
        if (action == Action::Fail)
            QVERIFY(got.settingsText.isNull());
    }

    // The forms without a window, each option as it reaches the run; 1 round, the dialog's
    // step, and no pace or orientation (the remembered ones) unless given.
    void readsTheFormsWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Showing is carried as an int through the table, and the test converts the parsed value
        // in the same way before comparing.
        QTest::addColumn<int>("showing");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("prepare");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("stepMs");
        // QTest wants each cell in exactly its column's type, so the rows write -1.0 and 5.0; a
        // plain -1 would be an int and stop the test.
        QTest::addColumn<double>("paceMs"); // -1: none given
        QTest::addColumn<QString>("way");   // empty: none given
        QTest::addColumn<bool>("quiet");
        const QString port = QStringLiteral("/dev/ttyUSB0:2400,N,8,1");
        // Taken from ScrollOptions rather than written out, so the rows without --step follow the
        // default if it is changed.
        const int step = ScrollOptions{}.stepMs;
        QTest::newRow("send") << QStringList{"--port", port, "--send", "heart.txt"} << int(Showing::Pattern)
                              << "heart.txt" << false << 1 << step << -1.0 << QString() << false;
        // The "-" reaches input as it stands; the parser neither reads standard input nor takes
        // the dash for an option. --port may also come after the form it serves.
        QTest::newRow("send from standard input, prepared")
            << QStringList{"--send", "-", "--prepare", "--port", port} << int(Showing::Pattern) << "-" << true << 1
            << step << -1.0 << QString() << false;
        // 0 is a real value for the rounds, playing without end, and must not fall back to the
        // default of 1.
        QTest::newRow("play endless, quiet")
            << QStringList{"--port", port, "--play=a.gif", "--rounds", "0", "--quiet"} << int(Showing::Animation)
            << "a.gif" << false << 0 << step << -1.0 << QString() << true;
        QTest::newRow("play as often as the window")
            << QStringList{"--port", port, "--play", "a.txt", "--rounds", "9999"} << int(Showing::Animation) << "a.txt"
            << false << 9999 << step << -1.0 << QString() << false;
        // The pace is written with a decimal comma, "7,5", and must come out as 7.5; the next row
        // writes its own with a point. Both notations are accepted.
        QTest::newRow("text with everything")
            << QStringList{"--port", port,     "--text", "Příliš žluťoučký kůň", "--step",       "10",       "--rounds",
                           "3",      "--pace", "7,5",    "--orientation",        "mirror-cw270", "--prepare"}
            << int(Showing::Text) << "Příliš žluťoučký kůň" << true << 3 << 10 << 7.5 << "mirror-cw270" << false;
        // At 9600 Bd with 10 bits to a byte (start, eight data, stop) a byte takes about 1.04 ms,
        // so 5.5 ms is long enough. The step of 60000 is the highest one allowed.
        QTest::newRow("a pace the line carries, with a point")
            << QStringList{"--port", "COM1:9600,N,8,1", "--text", "x", "--pace", "5.5", "--step", "60000"}
            << int(Showing::Text) << "x" << false << 1 << 60000 << 5.5 << QString() << false;
        // "nonsense" gives no line speed, so there is no byte time to hold the pace against; the
        // pace needs just its general range here, and the port text is not refused at this stage.
        QTest::newRow("a pace on a text that names no line")
            << QStringList{"--port", "nonsense", "--send", "a", "--pace", "5"} << int(Showing::Pattern) << "a" << false
            << 1 << step << 5.0 << QString() << false;
    }
    void readsTheFormsWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, showing);
        QFETCH(QString, input);
        QFETCH(bool, prepare);
        QFETCH(int, rounds);
        QFETCH(int, stepMs);
        QFETCH(double, paceMs);
        QFETCH(QString, way);
        QFETCH(bool, quiet);
        const CommandLine got = parseCommandLine(QStringList{QStringLiteral("led-matrix-terminal")} + arguments);
        QCOMPARE(got.action, Action::Headless);
        QCOMPARE(int(got.showing), showing);
        QCOMPARE(got.input, input);
        QCOMPARE(got.prepare, prepare);
        QCOMPARE(got.rounds, rounds);
        QCOMPARE(got.stepMs, stepMs);
        // -1 stands for an absent pace. It cannot be confused with a given one, as paces below 1
        // are refused.
        QCOMPARE(got.paceMs.value_or(-1), paceMs);
        // Compared by name, with the empty text for an orientation that was not given, so that
        // "not given" stays distinct from "normal".
        QCOMPARE(got.orientation ? moduleWayName(*got.orientation) : QString(), way);
        QCOMPARE(got.quiet, quiet);
        // These two belong to the window; a run without one must leave both unset.
        QVERIFY(!got.open && !got.demo);
    }

    // What is wrong, said before anything is read or opened.
    void refusesBadFormsWithoutAWindow_data()
    {
        // Each row breaks one rule, and saying is the beginning of the message after the program's
        // name. Some rows stop it early where another row already has the full wording.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("saying");
        const QString port = QStringLiteral("/dev/ttyUSB0:2400,N,8,1");
        QTest::newRow("two forms") << QStringList{"--port", port, "--send", "a", "--text", "b"}
                                   << "--send a --text nejdou spolu; jen jedno z nich";
        QTest::newRow("no port") << QStringList{"--play", "a.txt"} << "--play potřebuje --port, port, kam posílat";
        QTest::newRow("with the window's open")
            << QStringList{"--port", port, "--open", "--send", "a"} << "--send běží bez okna; --open k němu nepatří";
        QTest::newRow("with the demo") << QStringList{"--demo", "--text", "a"}
                                       << "--text běží bez okna; --demo k němu nepatří";
        QTest::newRow("an empty text") << QStringList{"--port", port, "--text", ""}
                                       << "--text potřebuje neprázdný text";
        QTest::newRow("an empty file name")
            << QStringList{"--port", port, "--send="} << "--send potřebuje název souboru";
        QTest::newRow("rounds of a pattern")
            << QStringList{"--port", port, "--send", "a", "--rounds", "2"} << "--rounds patří k --play nebo --text";
        // The value starts with a dash, yet it has to be read as the value of --rounds and refused
        // for its range, not reported as an unknown option.
        QTest::newRow("negative rounds") << QStringList{"--port", port, "--play", "a", "--rounds", "-1"}
                                         << "--rounds bere celé číslo od 0 (bez konce) do 9999, ne „-1“";
        QTest::newRow("rounds past the window's")
            << QStringList{"--port", port, "--play", "a", "--rounds", "10000"} << "--rounds bere celé číslo";
        QTest::newRow("rounds in words") << QStringList{"--port", port, "--play", "a", "--rounds", "dvakrát"}
                                         << "--rounds bere celé číslo";
        QTest::newRow("a step of a play")
            << QStringList{"--port", port, "--play", "a", "--step", "50"} << "--step patří k --text";
        // 9 is one below the least step; 10 is accepted in the table of good forms above, which
        // fixes the boundary.
        QTest::newRow("a step below a frame's least") << QStringList{"--port", port, "--text", "a", "--step", "9"}
                                                      << "--step bere celé milisekundy od 10 do 60000, ne „9“";
        QTest::newRow("a step in parts") << QStringList{"--port", port, "--text", "a", "--step", "20.5"}
                                         << "--step bere celé milisekundy";
        // At 115200 Bd a byte takes about 0.09 ms, so the line itself would carry this pace. The
        // fast port makes sure that the general lower limit of 1 ms is what refuses it.
        QTest::newRow("a pace below the least")
            << QStringList{"--port", "COM1:115200,N,8,1", "--send", "a", "--pace", "0.9"}
            << "--pace bere milisekundy od 1 do 1000, ne „0.9“";
        QTest::newRow("a pace past the most")
            << QStringList{"--port", port, "--send", "a", "--pace", "1001"} << "--pace bere milisekundy";
        // NaN compares false with every number, so a check asking just "below 1 or above 1000"
        // would let it through. This row holds the parser to refusing it.
        QTest::newRow("a pace that is no number")
            << QStringList{"--port", port, "--send", "a", "--pace", "nan"} << "--pace bere milisekundy";
        // 10 bits at 1200 Bd take 10 / 1200 s = 8.33 ms. The pace of 5 ms lies within 1 to 1000
        // and is refused for this line alone.
        QTest::newRow("a pace below the line's byte")
            << QStringList{"--port", "COM1:1200,N,8,1", "--send", "a", "--pace", "5"}
            << "Tempo odesílání: při 1200 Bd trvá bajt na lince 8,33 ms; tempo 5 ms je kratší";
        // The figures show why: as many places as they need to differ.
        QTest::newRow("a pace a hair below the line's byte")
            << QStringList{"--port", port, "--send", "a", "--pace", "4,1666"}
            << "Tempo odesílání: při 2400 Bd trvá bajt na lince 4,1667 ms; tempo 4,1666 ms je kratší";
        // The port text has no settings, so the check must use the ones filled in, 2400,N,8,1: 10
        // / 2400 s = 4.17 ms, more than 4. Checked before the filling in, this pace would pass.
        QTest::newRow("a bare device's pace below its byte")
            << QStringList{"--port", "/dev/ttyUSB0", "--send", "a", "--pace", "4"}
            << "Tempo odesílání: při 2400 Bd trvá bajt na lince 4,17 ms; tempo 4 ms je kratší";
        QTest::newRow("an unknown way") << QStringList{"--port", port, "--send", "a", "--orientation", "cw45"}
                                        << "--orientation bere jedno z normal, cw90, cw180, cw270, mirror, "
                                           "mirror-cw90, mirror-cw180, mirror-cw270, ne „cw45“";
        // The names are matched with regard to case, though cw90 itself is a valid way.
        QTest::newRow("a way in capitals")
            << QStringList{"--port", port, "--send", "a", "--orientation", "CW90"} << "--orientation bere jedno z";
        QTest::newRow("prepare for the window")
            << QStringList{"--port", port, "--prepare"} << "--prepare patří k --send, --play nebo --text";
        QTest::newRow("quiet for the window") << QStringList{"--quiet"} << "--quiet patří k";
        // --list-ports stands alone. The next row puts it after another form, so the order of the
        // two must not matter.
        QTest::newRow("ports and a port")
            << QStringList{"--list-ports", "--port", port} << "--list-ports nebere --port";
        QTest::newRow("ports and a text") << QStringList{"--text", "a", "--list-ports"} << "--list-ports nebere --text";
    }
    void refusesBadFormsWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, saying);
        const CommandLine got = parseCommandLine(QStringList{QStringLiteral("led-matrix-terminal")} + arguments);
        QCOMPARE(got.action, Action::Fail);
        const QString prefix = QStringLiteral("led-matrix-terminal: ");
        QVERIFY2(got.output.startsWith(prefix + saying), qPrintable(got.output));
        // Two line ends mean one message and the line that points to --help: a command line with
        // several mistakes still reports a single one.
        QCOMPARE(got.output.count(u'\n'), 2);
        QVERIFY2(got.output.endsWith(QStringLiteral("\nVšechny tvary a volby vypíše „led-matrix-terminal --help“.\n")),
                 qPrintable(got.output));
        // Holds also for the rows that gave a good --port: a refused line leaves no port behind to
        // open.
        QVERIFY(got.settingsText.isNull());
    }

    // A bare device takes the window's first line settings, and the program says so.
    void aBareDeviceTakesTheWindowsLineSettings_data()
    {
        // told says whether a note about the filled-in settings is expected; a text taken as the
        // user wrote it must bring none.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("told");
        QTest::newRow("a run without a window")
            << QStringList{"--port", "/dev/ttyUSB0", "--send", "a"} << "/dev/ttyUSB0:2400,N,8,1" << true;
        // The spaces around the name go before the settings are added, otherwise they would end up
        // inside the text, as in "COM3 :2400,N,8,1".
        QTest::newRow("the window") << QStringList{"--port", " COM3 "} << "COM3:2400,N,8,1" << true;
        QTest::newRow("settings given") << QStringList{"--port", "/dev/ttyUSB0:9600,N,8,1", "--send", "a"}
                                        << "/dev/ttyUSB0:9600,N,8,1" << false;
        // A colon means that settings were begun, so nothing is filled in and the text passes
        // through unchanged. Completing it would hide the user's slip.
        QTest::newRow("a colon and nothing after it stays wrong")
            << QStringList{"--port", "/dev/ttyUSB0:", "--send", "a"} << "/dev/ttyUSB0:" << false;
        // An empty text names no device, so adding the settings to it would make a port text out
        // of nothing.
        QTest::newRow("an empty text stays empty") << QStringList{"--port", ""} << "" << false;
    }
    void aBareDeviceTakesTheWindowsLineSettings()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, settings);
        QFETCH(bool, told);
        const CommandLine got = parseCommandLine(QStringList{QStringLiteral("led-matrix-terminal")} + arguments);
        // The rows mix runs with and without a window, so the exact action is left open here.
        QVERIFY(got.action != Action::Fail);
        QCOMPARE(got.settingsText, settings);
        // Checked ahead of notes.first() below, which may not be called on an empty list.
        QCOMPARE(got.notes.size(), told ? 1 : 0);
        if (told)
            QVERIFY2(got.notes.first().contains(QStringLiteral("neuvádí nastavení linky: platí 2400,N,8,1")),
                     qPrintable(got.notes.first()));
    }

    void listsThePorts()
    {
        QCOMPARE(parseCommandLine({QStringLiteral("led-matrix-terminal"), QStringLiteral("--list-ports")}).action,
                 Action::ListPorts);
    }

    // --help shows every form, each option of them named.
    void helpShowsEachForm()
    {
        const QString help = parseCommandLine({QStringLiteral("led-matrix-terminal"), QStringLiteral("--help")}).output;
        // A new option has to be added to this list as well as to the parser's help; each piece is
        // looked for anywhere in the text, so their order is free.
        for (const char *form :
             {"led-matrix-terminal [--port NASTAVENÍ] [--open]",
              "led-matrix-terminal --demo",
              "led-matrix-terminal --port NASTAVENÍ [--prepare] --send SOUBOR",
              "led-matrix-terminal --port NASTAVENÍ [--prepare] --play SOUBOR [--rounds N]",
              "led-matrix-terminal --port NASTAVENÍ [--prepare] --text TEXT [--step MS] [--rounds N]",
              "[--pace MS] [--orientation NATOČENÍ] [--quiet]",
              "led-matrix-terminal --list-ports",
              "led-matrix-terminal --export FORMÁT SOUBOR | --text TEXT",
              "--export <formát>",
              "u --text také: [--effect NÁZEV] [--hold MS] [--blinks N] [--font SOUBOR]",
              "--effect <název>",
              "--hold <ms>",
              "--blinks <n>",
              "--font <soubor>",
              "--send <soubor>",
              "--play <soubor>",
              "--text <text>",
              "--rounds <n>",
              "--step <ms>",
              "--pace <ms>",
              "--orientation <natočení>",
              "--quiet",
              "--prepare",
              "--list-ports",
              "\nVolby:\n",
              "Návratový kód: 0",
              "2 chyba v příkazovém řádku"})
            QVERIFY2(help.contains(QString::fromUtf8(form)), form);
        // Czech throughout: none of the parser's English.
        for (const char *english : {"Usage", "Options", "Displays", "the "})
            QVERIFY2(!help.contains(QLatin1String(english)), english);
    }

    // The real program with --demo: the emulator it starts runs while the program does, the
    // program opens the emulator's port, which is not remembered over the user's own (the
    // next start would suggest a dead line), and a SIGTERM (Ctrl+C's cousin) ends both, the
    // emulator's link with them.
    void theDemoRunsTheEmulatorAsLongAsTheProgram()
    {
        QTemporaryDir config;
        // The place where the program keeps its settings once XDG_CONFIG_HOME is set to config. It
        // must match the program's own, or the check of the remembered port below would look at a
        // file that the program does not touch.
        const QString storePath = config.filePath(QStringLiteral("led-matrix-terminal/led-matrix-terminal.conf"));
        const QString usersOwn = QStringLiteral("/dev/ttyUSB0:2400,N,8,1");
        // The temporary QSettings writes its file when it is destroyed at the end of this
        // statement, so the remembered port is on disk before the program starts.
        QSettings(storePath, QSettings::IniFormat).setValue("port/lastOpened", usersOwn);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY")); // the emulator then draws as text, to our pipe
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(LEDTERM_PATH),
                      {QStringLiteral("--demo"), QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QVERIFY(program.waitForStarted());

        // The steps below follow the start in its own order: the emulator's process, its link, the
        // pseudo-terminal behind the link, the program holding that open. Each is polled for up to
        // 10 s and needs the result of the one before.
        QList<qint64> emulators;
        // The name is cut to the kernel's 15 characters, without the "ator". Exactly one child is
        // wanted, so a second emulator started by mistake fails here. The inner brackets keep the
        // assignment's result for the lines below.
        QTRY_VERIFY_WITH_TIMEOUT((emulators = childrenNamed(program.processId(), "led-matrix-emul")).size() == 1,
                                 10000);
        QString link; // the emulator is told it by its command line
        QTRY_VERIFY_WITH_TIMEOUT(!(link = linkOf(emulators.first())).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).isSymLink(), 10000);
        // The descriptors in /proc name the pseudo-terminal itself and not the link to it, so the
        // link is resolved before opens() compares the two.
        const QString pty = QFileInfo(link).symLinkTarget();
        QTRY_VERIFY_WITH_TIMEOUT(opens(program.processId(), pty), 10000);
        // Read after the port is seen open, because opening is what makes the program remember a
        // port; asked earlier, this would pass without proving anything.
        QCOMPARE(QSettings(storePath, QSettings::IniFormat).value("port/lastOpened").toString(), usersOwn);

        // Sends SIGTERM. The program has to catch it and end in order: ended by the signal itself,
        // it would fail the NormalExit check below.
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The program waited for it: its number is free, or another process's by now.
        QFile comm(QStringLiteral("/proc/%1/comm").arg(emulators.first()));
        // Passes if the process entry is gone or if its number now belongs to a program of another
        // name. An emulator left as a zombie still has its name there and fails.
        QVERIFY2(!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("led-matrix-emul"),
                 "the emulator outlived the program");
        QVERIFY(!QFileInfo(link).isSymLink());
        const QByteArray said = program.readAllStandardError();
        QVERIFY(!said.contains("--demo:"));
        // The program types the settings text itself: the emulator's line asking for it is not passed on.
        QVERIFY2(!said.contains("Do pole nastavení napište"), said.constData());
    }

    // The real program: what it prints where, and its exit status, all before any window
    // shows. No display is given, so a window would end it otherwise.
    void theProgramAnswersWithoutAWindow_data()
    {
        // For out and err a null text means that the stream must be silent; anything else is the
        // beginning expected of it.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help: every form")
            << QStringList{"--help"} << 0
            << "Použití: led-matrix-terminal [--port NASTAVENÍ] [--open]\n"
               "         led-matrix-terminal --demo\n"
               "         led-matrix-terminal --port NASTAVENÍ [--prepare] --send SOUBOR\n"
               "         led-matrix-terminal --port NASTAVENÍ [--prepare] --play SOUBOR [--rounds N]\n"
               "         led-matrix-terminal --port NASTAVENÍ [--prepare] --text TEXT [--step MS] [--rounds N]\n"
               "             u --text také: [--effect NÁZEV] [--hold MS] [--blinks N] [--font SOUBOR]\n"
               "             u --send, --play a --text také: [--pace MS] [--orientation NATOČENÍ] [--quiet]\n"
               "         led-matrix-terminal --list-ports\n"
               "         led-matrix-terminal --export FORMÁT SOUBOR | --text TEXT [--step MS]   [--orientation "
               "NATOČENÍ]\n"
               "Ovládá matici LED 8×8"
            << QString();
        // Just the leading "0." is fixed, so a new minor version does not break the row.
        QTest::newRow("version") << QStringList{"--version"} << 0 << "led-matrix-terminal 0." << QString();
        QTest::newRow("v") << QStringList{"-v"} << 0 << "led-matrix-terminal 0." << QString();
        const QString pointer = QStringLiteral("Všechny tvary a volby vypíše „led-matrix-terminal --help“.\n");
        QTest::newRow("unknown option") << QStringList{"--prot", "COM1:2400,N,8,1"} << 2 << QString()
                                        << "led-matrix-terminal: neznámá volba „--prot“\n" + pointer;
        QTest::newRow("missing value") << QStringList{"--port"} << 2 << QString()
                                       << "led-matrix-terminal: za --port chybí hodnota\n" + pointer;
        // 40000 letters and the 11 characters of ":2400,N,8,1" make the 40011 of the message.
        QTest::newRow("a port text longer than the box")
            << QStringList{"--port", QString(40000, u'a') + QStringLiteral(":2400,N,8,1"), "--open"} << 2 << QString()
            << "led-matrix-terminal: text za --port má 40011 znaků; pole nastavení jich pojme nejvýš 32767\n" + pointer;
        // The device does not exist, so status 2 with the message about the pace shows that the
        // line was judged before an attempt to open the port. The byte takes 4.1667 ms and the
        // pace is 4.1666, hence the four places.
        QTest::newRow("a pace the named line cannot carry")
            << QStringList{"--port", "/nonexistent/x:2400,N,8,1", "--send", "a", "--pace", "4.1666"} << 2 << QString()
            << "led-matrix-terminal: Tempo odesílání: při 2400 Bd trvá bajt na lince 4,1667 ms; tempo 4,1666 ms je "
               "kratší\n"
                   + pointer;
    }
    // The program for runs without a window answers the same, in the same words.
    void theProgramAnswersWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QStringList outputs;
        // The window's program runs first and the one without a window second, so outputs[0] and
        // outputs[1] are theirs in that order.
        for (const char *path : {LEDTERM_PATH, LEDTERM_HEADLESS_PATH}) {
            QProcess program;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            // Forces the platform that needs an X display, while DISPLAY is removed: a program
            // that got as far as making its window application would abort and fail the checks of
            // its exit.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            program.setProcessEnvironment(env);
            program.start(QString::fromLocal8Bit(path), arguments);
            QVERIFY2(program.waitForFinished(10000), path);
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), status);
            const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput());
            const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError());
            // When nothing is expected, the stream has to be empty; a plain startsWith would
            // accept any output there.
            QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
            QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr == err || stdErr.startsWith(err), qPrintable(stdErr));
            // A mistake is one line and the pointer, whole.
            if (status == 2)
                QCOMPARE(stdErr, err);
            outputs << stdOut + stdErr;
        }
        // The rows fix just the beginning of the help and the version; comparing the two outputs
        // whole covers the rest of the text too.
        QCOMPARE(outputs[1], outputs[0]);
    }

    // The window with no display to show on: a Czech reason and status 1, where Qt alone
    // aborts advising a reinstall; with a platform named by hand the check stays out of it.
    void theWindowWithoutADisplaySaysWhy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // A 0 marks the row where the window does come up; that program runs on until the test
        // ends it, and the 0 is its status after that.
        QTest::addColumn<int>("status");
        QTest::newRow("no display") << QStringList{} << 1;
        QTest::newRow("the demo, no display") << QStringList{"--demo"} << 1;
        // The port does not exist, but without --open it is just text in the settings box, so it
        // cannot be the cause of a failure.
        QTest::newRow("a platform argument")
            << QStringList{"-platform", "offscreen", "--port", "/nonexistent/x:2400,N,8,1"} << 0;
    }
    void theWindowWithoutADisplaySaysWhy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QTemporaryDir config;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes as well: a test run often sets it to offscreen, and the program
        // would then have a platform and find nothing to complain of.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(LEDTERM_PATH), arguments);
        QVERIFY(program.waitForStarted());
        if (status == 0) {
            // It got past the check: the window runs until it is told to end.
            QVERIFY(!program.waitForFinished(1500));
            program.terminate();
            QVERIFY(program.waitForFinished(10000));
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 0);
            // Looks for the stem of the Czech word for a display, so any form of that complaint is
            // caught.
            QVERIFY(!program.readAllStandardError().contains("displej"));
            return;
        }
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(
            err.startsWith(QStringLiteral("led-matrix-terminal: okno se nemá kde ukázat: není nastaven žádný displej")),
            qPrintable(err));
        // The message also has to name a way that works without a display.
        QVERIFY2(err.contains(QStringLiteral("--send")), qPrintable(err));
        // Without its first letter the word matches "Reinstall" and "reinstall" alike, so Qt's own
        // advice is found in either spelling.
        QVERIFY2(!err.contains(QStringLiteral("einstall")), qPrintable(err));
    }

    // --port and --open: the window opens the port at start as a click would, and the
    // text is remembered as the one that last opened.
    void theProgramOpensTheNamedPort()
    {
        // The pair must outlive the program's use of the port; it is declared first and so
        // destroyed last.
        PtyPair pty;
        QVERIFY(pty.isValid());
        QTemporaryDir config;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(LEDTERM_PATH),
                      {QStringLiteral("--port"), pty.settingsText(), QStringLiteral("--open")});
        QVERIFY(program.waitForStarted());

        // Remembered once it has opened, and held by the program: another open finds it in use.
        QFile store(config.filePath(QStringLiteral("led-matrix-terminal/led-matrix-terminal.conf")));
        // The file does not exist in the fresh directory, so its appearance is the sign that the
        // port has opened. Trying the second open earlier could take the port before the program
        // does.
        QTRY_VERIFY_WITH_TIMEOUT(store.exists(), 10000);
        QVERIFY(store.open(QIODevice::ReadOnly));
        QVERIFY2(store.readAll().contains(pty.settingsText().toUtf8()), qPrintable(store.fileName()));
        // A second link to the same port, from the test's own process. It has to be tried while
        // the program still runs, since the kill below frees the port.
        QSerialComLink other{pauseHandler};
        QCOMPARE(other.OPENCOM(pty.settingsText().toLocal8Bit()).failure, OpenFailure::InUse);
        // How the program ends is not under test here, so it is killed outright; the wait lets it
        // be gone before its settings directory is removed.
        program.kill();
        program.waitForFinished();
    }
};

// Without a GUI application the test needs no display of its own; the windows belong to the
// programs it starts.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
