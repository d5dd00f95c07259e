#include "emulatorstream.h"
#include "files/settingsstore.h"
#include "gifwriter.h"
#include "pattern/ledpicture.h"
#include "ptypair.h"
#include "terminalonpty.h" // readerWakeUp
#include "pattern/orientation.h"
#include "pattern/scrolltext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ledterm;
using ledterm::test::EmulatorStream;
using ledterm::test::PtyPair;
using ledterm::test::rowsOf;

namespace {

// A lopsided figure, so that columns and rows mixed up, or a turn, would show.
const Pattern figure{0x81, 0x02, 0x04, 0x18, 0x00, 0x60, 0x40, 0x81};

// The register writes a player that sends only changed columns gives for frames, the
// device knowing nothing at first.
std::vector<std::pair<int, int>> changedColumns(const Frames &frames, int rounds)
{
    std::vector<std::pair<int, int>> writes;
    std::optional<Pattern> shown;
    for (int r = 0; r < rounds; ++r) {
        for (const Frame &f : frames) {
            for (int c = 0; c < gridSize; ++c) {
                if (!shown || (*shown)[size_t(c)] != f.columns[size_t(c)])
                    writes.emplace_back(c + 1, f.columns[size_t(c)]);
            }
            shown = f.columns;
        }
    }
    return writes;
}

Pattern digitsOf(const QJsonObject &state)
{
    Pattern digits{};
    const QJsonArray all = state[u"digits"].toArray();
    for (int c = 0; c < gridSize && c < all.size(); ++c)
        digits[size_t(c)] = quint8(all[c].toInt());
    return digits;
}

std::vector<std::pair<int, int>> writesOf(const std::vector<QJsonObject> &states)
{
    std::vector<std::pair<int, int>> writes;
    for (const QJsonObject &s : states)
        writes.emplace_back(s[u"address"].toInt(), s[u"data"].toInt());
    return writes;
}

} // namespace

// The program with --send, --play and --text, as a script runs it: no display, no
// platform named, a settings store of its own; the far end the device emulator, or a bare
// pseudo-terminal where every byte on the wire counts.
class HeadlessRunTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString file(const QString &name, const QByteArray &contents)
    {
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(contents) != contents.size())
            qFatal("cannot write %s", qPrintable(f.fileName()));
        return f.fileName();
    }
    QString config() const { return m_dir.filePath(QStringLiteral("config")); }
    // Where the program keeps what it remembers: this process, with the same configuration
    // folder, finds the same file.
    static QString store() { return settingsStore().fileName(); }

    // No DISPLAY, no WAYLAND_DISPLAY and no QT_QPA_PLATFORM: a window or a platform plugin
    // would fail the run.
    void prepare(QProcess &program) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        program.setProcessEnvironment(env);
        program.setProgram(QStringLiteral(LEDTERM_PATH));
    }

    struct Ended {
        int status = -1;
        QString err;
    };
    Ended run(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess program;
        prepare(program);
        program.setArguments(arguments);
        program.start();
        if (!program.waitForStarted())
            return {};
        if (!input.isNull())
            program.write(input);
        program.closeWriteChannel();
        // The emulator's state lines come in on this thread's event loop meanwhile.
        if (!QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 60000)) {
            program.kill();
            program.waitForFinished();
            return {};
        }
        return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                QString::fromUtf8(program.readAllStandardError())};
    }
    // The emulator's state lines come a moment after the program ends.
    static bool waitForWrites(const EmulatorStream &emulator, size_t n)
    {
        (void)QTest::qWaitFor([&] { return emulator.writes.size() >= n; }, 10000);
        QTest::qWait(100);
        return emulator.writes.size() == n;
    }
    static QRegularExpression resultLine(int bytes)
    {
        return QRegularExpression(QStringLiteral("(^|\\n)odesláno %1 B za \\d+,\\d s\\n$").arg(bytes));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
        QVERIFY2(store().startsWith(config()), qPrintable(store()));
    }
    void init() { QDir(config()).removeRecursively(); }

    // Prepared, then the pattern file: the registers as "Připravit displej" leaves them and
    // the matrix as the file draws it; a result line and nothing else on a pipe.
    void sendsAPatternFilePrepared()
    {
        EmulatorStream emulator;
        QVERIFY(emulator.start());
        const QString path = file(QStringLiteral("figure.txt"),
                                  "# a figure\n0x81 0x02 0x04 0x18 0x00 0x60 0x40 0x81\n");
        const Ended ended = run({"--port", emulator.settings, "--prepare", "--send", path, "--pace", "5"});
        QCOMPARE(ended.status, 0);
        QVERIFY2(ended.err.contains(resultLine(26)), qPrintable(ended.err));
        QVERIFY(waitForWrites(emulator, 13));
        QCOMPARE(emulator.writes[0][u"register"].toString(), QStringLiteral("TEST"));
        const QJsonObject prepared = emulator.writes[4];
        QCOMPARE(prepared[u"shutdown"].toBool(), false);
        QCOMPARE(prepared[u"scanLimit"].toInt(), 7);
        QCOMPARE(prepared[u"decodeMode"].toInt(), 0);
        QCOMPARE(prepared[u"intensity"].toInt(), 7);
        for (int c = 0; c < gridSize; ++c)
            QCOMPARE(emulator.writes[size_t(5 + c)][u"address"].toInt(), c + 1);
        QCOMPARE(rowsOf(emulator.writes.back()), rowsOf(figure));
    }

    // A picture as "Otevřít obrázek…" reads it (a dark pixel lights), a pattern from a pipe;
    // --quiet says nothing at all.
    void sendsAPictureAndStandardInput_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("png") << true;
        QTest::newRow("standard input") << false;
    }
    void sendsAPictureAndStandardInput()
    {
        QFETCH(bool, picture);
        EmulatorStream emulator;
        QVERIFY(emulator.start());
        QStringList arguments{"--port", emulator.settings, "--prepare", "--pace", "5", "--quiet", "--send"};
        QByteArray input;
        if (picture) {
            // 16x16, two pixels a cell, and a mid grey that stays dark at the threshold.
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(Qt::white);
            for (int c = 0; c < gridSize; ++c)
                for (int r = 0; r < gridSize; ++r)
                    if (figure[size_t(c)] & (1u << r))
                        for (int dx = 0; dx < 2; ++dx)
                            for (int dy = 0; dy < 2; ++dy)
                                image.setPixelColor(2 * c + dx, 2 * r + dy, QColor(40, 40, 40));
            image.setPixelColor(9, 0, QColor(200, 200, 200));
            QVERIFY(image.save(m_dir.filePath(QStringLiteral("figure.png"))));
            arguments << m_dir.filePath(QStringLiteral("figure.png"));
        } else {
            arguments << QStringLiteral("-");
            input = "{129, 2, 4, 24, 0, 96, 64, 129}";
        }
        const Ended ended = run(arguments, input);
        QCOMPARE(ended.status, 0);
        QCOMPARE(ended.err, QString());
        QVERIFY(waitForWrites(emulator, 5 + 8));
        QCOMPARE(rowsOf(emulator.writes.back()), rowsOf(figure));
    }

    // Three frames twice: each in order, only the columns that change, the round's start
    // changing only what the last frame left different; each frame's first byte its time
    // after the one before.
    void playsAnAnimationRoundByRound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("animation file") << "text";
        QTest::newRow("animated GIF") << "gif";
        // Saved by this program: lit LEDs on a dark board, which any threshold would light.
        QTest::newRow("our own GIF") << "our gif";
        QTest::newRow("our own PNG of the whole strip") << "our png";
    }
    void playsAnAnimationRoundByRound()
    {
        QFETCH(QString, kind);
        const bool gif = kind == u"gif";
        EmulatorStream emulator;
        QVERIFY(emulator.start());
        const Frames frames{
            {{1, 2, 3, 4, 5, 6, 7, 8}, 150}, {{1, 2, 3, 4, 5, 6, 7, 9}, 100}, {{1, 0, 3, 0, 5, 0, 7, 0}, 120}};
        QString path;
        if (gif) {
            // Black lights, white does not; each frame's time in hundredths.
            std::vector<test::GifFrame> pictures;
            for (const Frame &f : frames) {
                QByteArray indices;
                for (int r = 0; r < gridSize; ++r)
                    for (int c = 0; c < gridSize; ++c)
                        indices += char(f.columns[size_t(c)] & (1u << r) ? 0 : 1);
                pictures.push_back({QSize(8, 8), indices, f.ms / 10});
            }
            path = file(QStringLiteral("three.gif"),
                        test::gifFile(QSize(8, 8), {qRgb(0, 0, 0), qRgb(255, 255, 255)}, pictures));
        } else if (kind == u"our gif") {
            path = file(QStringLiteral("ours.gif"), animationAsGif(frames).bytes);
        } else if (kind == u"our png") {
            PictureMarker marker{PictureMarker::Layout::Sheet, sheetLayout(int(frames.size())).pitch, {}};
            for (const Frame &f : frames)
                marker.ms.push_back(f.ms);
            path = file(QStringLiteral("ours.png"), pictureAsPng(sheetPicture(frames), marker).bytes);
        } else {
            path = file(QStringLiteral("three.txt"), "# three frames\n150 1 2 3 4 5 6 7 8\n100  1,2,3,4,5,6,7,$09\n"
                                                     "120 1 0 3 0 5 0 7 0 # the last\n");
        }
        const Ended ended = run({"--port", emulator.settings, "--play", path, "--rounds", "2", "--pace", "5"});
        QCOMPARE(ended.status, 0);
        const auto expected = changedColumns(frames, 2);
        QCOMPARE(expected.size(), size_t(8 + 1 + 4 + 4 + 1 + 4));
        QVERIFY2(ended.err.contains(resultLine(int(2 * expected.size()))), qPrintable(ended.err));
        QVERIFY(waitForWrites(emulator, expected.size()));
        QCOMPARE(writesOf(emulator.writes), expected);
        // Each frame's first write, and the next one's no sooner than the frame's time after it
        // (less what a late wake-up of the emulator's reader takes off the gap it sees).
        const size_t starts[] = {0, 8, 9, 13, 17, 18};
        for (size_t k = 0; k + 1 < std::size(starts); ++k) {
            const double gap = emulator.writes[starts[k + 1]][u"addressAtMs"].toDouble()
                               - emulator.writes[starts[k]][u"addressAtMs"].toDouble();
            QVERIFY2(gap >= frames[k % 3].ms - double(test::readerWakeUp.count()),
                     qPrintable(QStringLiteral("frame %1: %2 ms").arg(k).arg(gap)));
        }
        QCOMPARE(digitsOf(emulator.writes.back()), frames.back().columns);
    }

    // A running text: the font's glyph columns step in from the right, one a frame, and
    // the matrix is dark at the end.
    void scrollsARunningText()
    {
        EmulatorStream emulator;
        QVERIFY(emulator.start());
        ScrollOptions options;
        options.stepMs = 10;
        const ScrollText text = makeScrollFrames(QStringLiteral("Kůň"), options);
        QVERIFY(text.missing.isEmpty());
        const Ended ended = run(
            {"--port", emulator.settings, "--text", "Kůň", "--step", "10", "--pace", "5", "--quiet"});
        QCOMPARE(ended.status, 0);
        const auto expected = changedColumns(text.frames, 1);
        QVERIFY(waitForWrites(emulator, expected.size()));
        QCOMPARE(writesOf(emulator.writes), expected);
        QCOMPARE(digitsOf(emulator.writes.back()), Pattern{});
    }

    // The running text's other effects reach the module as "Text…" makes them.
    void runsATextEffect_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("holdMs");
        QTest::newRow("blink twice") << QStringList{"--effect", "blink", "--blinks", "2", "--hold", "20"}
                                     << int(TextEffect::Blink) << int(ScrollDirection::RightToLeft) << 20;
        QTest::newRow("up") << QStringList{"--effect", "up"} << int(TextEffect::Scroll) << int(ScrollDirection::Up)
                            << ScrollOptions{}.holdMs;
        QTest::newRow("stand, then to the left")
            << QStringList{"--effect", "pause-left", "--hold", "30"} << int(TextEffect::PauseScroll)
            << int(ScrollDirection::RightToLeft) << 30;
    }
    void runsATextEffect()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, effect);
        QFETCH(int, direction);
        QFETCH(int, holdMs);
        EmulatorStream emulator;
        QVERIFY(emulator.start());
        ScrollOptions options;
        options.stepMs = 10;
        options.effect = TextEffect(effect);
        options.direction = ScrollDirection(direction);
        options.blinks = 2;
        options.holdMs = holdMs;
        const ScrollText text = makeScrollFrames(QStringLiteral("Ok"), options);
        const Ended ended = run(
            QStringList{"--port", emulator.settings, "--text", "Ok", "--step", "10", "--pace", "5", "--quiet"}
            + arguments);
        QCOMPARE(ended.status, 0);
        const auto expected = changedColumns(text.frames, 1);
        QVERIFY(waitForWrites(emulator, expected.size()));
        QCOMPARE(writesOf(emulator.writes), expected);
        QCOMPARE(digitsOf(emulator.writes.back()), Pattern{});
    }

    // A module wired another way shows the pattern as drawn, whether the way is given for
    // the run or remembered; the run's way and pace leave the remembered ones as they were.
    void sendsForTheModulesWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("cw90 given") << "cw90" << false;
        QTest::newRow("mirror-cw270 given") << "mirror-cw270" << false;
        QTest::newRow("cw180 remembered") << "cw180" << true;
    }
    void sendsForTheModulesWay()
    {
        QFETCH(QString, way);
        QFETCH(bool, remembered);
        EmulatorStream emulator;
        QVERIFY(emulator.start({QStringLiteral("--orientation"), way}));
        {
            QSettings settings(store(), QSettings::IniFormat);
            settings.setValue("module/orientation", remembered ? way : QStringLiteral("mirror"));
            settings.setValue("sending/paceMs", 5);
        }
        const QString path = file(QStringLiteral("figure.txt"), "129 2 4 24 0 96 64 129\n");
        QStringList arguments{"--port", emulator.settings, "--prepare", "--send", path};
        if (!remembered)
            arguments << "--orientation" << way << "--pace"
                      << "7";
        const Ended ended = run(arguments);
        QCOMPARE(ended.status, 0);
        QVERIFY(waitForWrites(emulator, 5 + 8));
        QCOMPARE(rowsOf(emulator.writes.back()), rowsOf(figure));
        QSettings settings(store(), QSettings::IniFormat);
        QCOMPARE(settings.value("module/orientation").toString(), remembered ? way : QStringLiteral("mirror"));
        QCOMPARE(settings.value("sending/paceMs").toDouble(), 5.0);
        // The remembered pace held: thirteen writes at the default 400 ms would take over ten seconds.
        if (remembered)
            QVERIFY(emulator.writes.back()[u"dataAtMs"].toDouble() - emulator.writes.front()[u"addressAtMs"].toDouble()
                    < 5000);
    }

    // A run without a window, and --list-ports, write no settings: an older build's file is
    // read where it is, neither moved nor removed, and no new file is made.
    void aRunWithoutAWindowWritesNoSettings()
    {
        EmulatorStream emulator;
        QVERIFY(emulator.start({QStringLiteral("--orientation"), QStringLiteral("cw180")}));
        const QString old = config() + QStringLiteral("/Unknown Organization/led-matrix-terminal.conf");
        const QByteArray oldText = "[sending]\npaceMs=5\n[module]\norientation=cw180\n[General]\njunk=1\n";
        QVERIFY(QDir().mkpath(QFileInfo(old).absolutePath()));
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(oldText);
        }
        const QString path = file(QStringLiteral("figure.txt"), "129 2 4 24 0 96 64 129\n");
        const Ended ended = run({"--port", emulator.settings, "--prepare", "--send", path});
        QCOMPARE(ended.status, 0);
        QVERIFY(waitForWrites(emulator, 5 + 8));
        // The old file's way and pace held: thirteen writes at the default 400 ms take over ten seconds.
        QCOMPARE(rowsOf(emulator.writes.back()), rowsOf(figure));
        QVERIFY(emulator.writes.back()[u"dataAtMs"].toDouble() - emulator.writes.front()[u"addressAtMs"].toDouble()
                < 5000);
        QCOMPARE(run({"--list-ports"}).status, 0);
        QVERIFY2(!QFile::exists(store()), qPrintable(store()));
        QFile kept(old);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), oldText);
    }

    // Whatever fails before the port opens, or the port itself: status 1, the window's
    // reason, and not a byte on the wire.
    void failsBeforeAByteGoes_data()
    {
        QTest::addColumn<QStringList>("arguments"); // {port} stands for the pty's settings text
        QTest::addColumn<QString>("saying");
        const QString pattern = file(QStringLiteral("fine.txt"), "1 2 3 4 5 6 7 8\n");
        QTest::newRow("no such port") << QStringList{
            "--port", m_dir.filePath("nothing/here") + ":2400,N,8,1", "--send",
            pattern} << m_dir.filePath("nothing/here") + ":2400,N,8,1 : NELZE OTEVŘÍT (port neexistuje)";
        QTest::newRow("a bad parity") << QStringList{"--port", "{tty}:2400,X,8,1", "--send", pattern}
                                      << ":2400,X,8,1 : NELZE OTEVŘÍT (chybná parita, platí N, E, O, M, S)";
        QTest::newRow("a colon and no line settings")
            << QStringList{"--port", "{tty}:", "--send", pattern}
            << " : NELZE OTEVŘÍT (za dvojtečkou má stát rychlost,parita,data,stop)";
        QTest::newRow("the virtual module")
            << QStringList{"--port", "virtual:2400,N,8,1", "--send", pattern}
            << "virtual:2400,N,8,1 : NELZE OTEVŘÍT (virtuální modul je jen v okně programu: "
               "led-matrix-terminal --port VIRTUAL:2400,N,8,1 --open)";
        QTest::newRow("a missing file") << QStringList{"--port", "{port}", "--send", m_dir.filePath("missing.txt")}
                                        << "missing.txt: soubor nelze přečíst: soubor neexistuje";
        QTest::newRow("a folder") << QStringList{"--port", "{port}", "--play", m_dir.path()}
                                  << ": soubor nelze přečíst: je to složka";
        QTest::newRow("a bad animation line")
            << QStringList{"--port", "{port}", "--play",
                           file(QStringLiteral("bad.txt"), "100 1 2 3 4 5 6 7 8\n100 1 2 3 4 5 6 7 256\n")}
            << "bad.txt: řádek 2: ";
        QTest::newRow("no pattern in the file")
            << QStringList{"--port", "{port}", "--send", file(QStringLiteral("words.txt"), "ahoj\n")} << "words.txt: ";
        QTest::newRow("a pattern file far too big")
            << QStringList{"--port", "{port}", "--send", file(QStringLiteral("big.txt"), QByteArray(65 * 1024, '1'))}
            << "big.txt: soubor je na obrazec příliš velký";
        QTest::newRow("a broken picture")
            << QStringList{"--port", "{port}", "--send",
                           file(QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + "junk")}
            << "broken.png: soubor je poškozený nebo neúplný";
        const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
        QFile::remove(fifo);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QTest::newRow("a FIFO") << QStringList{"--port", "{port}", "--send", fifo} << "fifo: soubor nelze přečíst: ";
        QTest::newRow("a remembered pace the line cannot carry")
            << QStringList{"--port", "{tty}:1200,N,8,1", "--text", "A", "{pace 5}"}
            << "Tempo odesílání: při 1200 Bd trvá bajt na lince 8,33 ms; tempo 5 ms je kratší";
    }
    void failsBeforeAByteGoes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, saying);
        PtyPair pty;
        QVERIFY(pty.isValid());
        if (arguments.removeAll(QStringLiteral("{pace 5}")) > 0) {
            QSettings settings(store(), QSettings::IniFormat);
            settings.setValue("sending/paceMs", 5);
        }
        for (QString &a : arguments)
            a.replace(QStringLiteral("{port}"), pty.settingsText()).replace(QStringLiteral("{tty}"), pty.slavePath());
        const Ended ended = run(arguments);
        QCOMPARE(ended.status, 1);
        // Qt's picture readers may say something of their own first.
        QVERIFY2(ended.err.contains(QRegularExpression(QStringLiteral("(^|\\n)led-matrix-terminal: [^\\n]*")
                                                       + QRegularExpression::escape(saying))),
                 qPrintable(ended.err));
        QVERIFY2(!ended.err.contains(QStringLiteral("odesláno")), qPrintable(ended.err));
        QCOMPARE(pty.read(200), QByteArray());
    }

    // A signal during an endless play: the pair whose address is on the wire gets its data,
    // nothing follows, and the status tells which signal. The run loads no platform plugin and
    // no widget library.
    void aSignalEndsOnAWholePair_data()
    {
        QTest::addColumn<int>("signo");
        QTest::addColumn<QString>("name");
        QTest::newRow("SIGINT") << SIGINT << "SIGINT";
        QTest::newRow("SIGTERM") << SIGTERM << "SIGTERM";
        QTest::newRow("SIGHUP") << SIGHUP << "SIGHUP";
    }
    void aSignalEndsOnAWholePair()
    {
        QFETCH(int, signo);
        QFETCH(QString, name);
        PtyPair pty;
        QVERIFY(pty.isValid());
        const QString path = file(QStringLiteral("two.txt"), "100 1 2 3 4 5 6 7 8\n100 8 7 6 5 4 3 2 1\n");
        QProcess program;
        prepare(program);
        // The session's own log: the play and the stops are its commands, as the window's are.
        QProcessEnvironment env = program.processEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ledterm.session.debug=true"));
        program.setProcessEnvironment(env);
        // 60 ms after each byte: time to catch an address waiting for its data.
        program.setArguments({"--port", pty.settingsText(), "--play", path, "--rounds", "0", "--pace", "60"});
        program.start();
        QVERIFY(program.waitForStarted());
        QByteArray wire;
        QElapsedTimer clock;
        clock.start();
        // Past the first round, then at an address.
        while (!(wire.size() > 20 && wire.size() % 2 == 1) && clock.elapsed() < 20000)
            wire += pty.readExactly(1, 1000);
        QVERIFY2(wire.size() % 2 == 1, qPrintable(QString::number(wire.size())));
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(!mapped.contains("libqxcb") && !mapped.contains("/platforms/"), "a platform plugin was loaded");
        // The run was handed to the program built without the window's libraries.
        QVERIFY2(!mapped.contains("libQt6Widgets"), "the widget library was loaded");
        const qsizetype atSignal = wire.size();
        ::kill(pid_t(program.processId()), signo);
        QVERIFY(QTest::qWaitFor(
            [&] {
                wire += pty.read(10);
                return program.state() == QProcess::NotRunning;
            },
            10000));
        wire += pty.read(200);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 128 + signo);
        QCOMPARE(wire.size(), atSignal + 1);
        for (qsizetype i = 0; i < wire.size(); i += 2)
            QVERIFY2(wire[i] >= 1 && wire[i] <= 8, qPrintable(QStringLiteral("byte %1 is no column's address").arg(i)));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(
            err.contains(QRegularExpression(
                QStringLiteral("přerušeno signálem %1: odesláno %2 B za \\d+,\\d s\\n$").arg(name).arg(wire.size()))),
            qPrintable(err));
        const QStringList told = err.split(u'\n').filter(QRegularExpression(QStringLiteral("^ledterm\\.session: ")));
        QCOMPARE(told, (QStringList{"ledterm.session: player: 2 frames, 0 rounds", "ledterm.session: stop: tools",
                                    "ledterm.session: stop: player"}));
    }

    // The far end gone in the middle of a play: status 1, and the window's words for it.
    void aLostPortEndsTheRun()
    {
        EmulatorStream emulator;
        QVERIFY(emulator.start());
        QProcess program;
        prepare(program);
        program.setArguments({"--port", emulator.settings, "--text", "Ahoj", "--rounds", "0", "--pace", "20"});
        program.start();
        QVERIFY(program.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return emulator.writes.size() >= 3; }, 10000));
        QVERIFY(emulator.stop());
        QVERIFY(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(err.contains(emulator.settings + QStringLiteral(" : SPOJENÍ PŘERUŠENO; odesláno ")), qPrintable(err));
    }

    // A bare device takes the window's first line settings, says so, and sends.
    void aBareDeviceTakesTheWindowsLineSettings()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        const QString path = file(QStringLiteral("fine.txt"), "1 2 3 4 5 6 7 8\n");
        QProcess program;
        prepare(program);
        program.setArguments({"--port", pty.slavePath(), "--send", path, "--pace", "5"});
        program.start();
        QVERIFY(program.waitForStarted());
        const QByteArray wire = pty.readExactly(16, 10000);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(wire, QByteArray::fromHex("01010202030304040505060607070808"));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(
            err.startsWith(QStringLiteral("led-matrix-terminal: --port %1 neuvádí nastavení linky: platí 2400,N,8,1")
                               .arg(pty.slavePath())),
            qPrintable(err));
    }

    // What the program tells never holds the wire: standard error a pipe nobody reads (full
    // before the run starts) or a terminal nobody reads (a progress line every byte, far
    // beyond what it holds). Every byte goes, and a signal still ends on a whole pair.
    void aFullStandardErrorNeverHoldsTheWire_data()
    {
        QTest::addColumn<QString>("stderr");
        QTest::addColumn<bool>("signal");
        QTest::newRow("a FIFO nobody reads") << "fifo" << false;
        QTest::newRow("a terminal nobody reads") << "terminal" << false;
        QTest::newRow("a terminal nobody reads, SIGINT") << "terminal" << true;
    }
    void aFullStandardErrorNeverHoldsTheWire()
    {
        QFETCH(QString, stderr);
        QFETCH(bool, signal);
        PtyPair wirePty;
        QVERIFY(wirePty.isValid());
        // 300 frames of 10 ms, each changing every column: 16 bytes at 1 ms a byte, so each
        // is stretched, which a frame at a time would tell.
        QByteArray animation;
        for (int f = 0; f < 300; ++f)
            animation += f % 2 ? "10 1 2 3 4 5 6 7 8\n" : "10 8 7 6 5 4 3 2 1\n";
        const QString path = file(QStringLiteral("big.txt"), animation);
        QProcess program;
        prepare(program);
        PtyPair terminal; // never read
        int fifoReader = -1;
        if (stderr == u"fifo") {
            const QString fifo = m_dir.filePath(QStringLiteral("errpipe"));
            QFile::remove(fifo);
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            fifoReader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(fifoReader >= 0);
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            QVERIFY(writer >= 0);
            const QByteArray fill(4096, 'x');
            while (::write(writer, fill.constData(), size_t(fill.size())) > 0) { }
            QCOMPARE(errno, EAGAIN);
            ::close(writer);
            program.setStandardErrorFile(fifo, QIODevice::Append);
        } else {
            QVERIFY(terminal.isValid());
            program.setStandardErrorFile(terminal.slavePath());
        }
        program.setArguments(
            {"--port", wirePty.settingsText(QStringLiteral("115200,N,8,1")), "--play", path, "--pace", "1"});
        program.start();
        QVERIFY(program.waitForStarted());
        QByteArray wire;
        qsizetype atSignal = -1;
        if (signal) {
            // Well past what the terminal holds, then after an odd byte (the program may be
            // a few bytes further by then).
            QElapsedTimer clock;
            clock.start();
            while (!(wire.size() > 2000 && wire.size() % 2 == 1) && clock.elapsed() < 30000)
                wire += wirePty.readExactly(1, 1000);
            atSignal = wire.size();
            ::kill(pid_t(program.processId()), SIGINT);
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                wire += wirePty.read(5);
                return program.state() == QProcess::NotRunning;
            },
            60000));
        wire += wirePty.read(200);
        if (fifoReader >= 0)
            ::close(fifoReader);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        if (signal) {
            QVERIFY(atSignal > 0);
            QCOMPARE(program.exitCode(), 128 + SIGINT);
            QVERIFY2(wire.size() % 2 == 0 && wire.size() < qsizetype(8 * 2 + 299 * 8 * 2),
                     qPrintable(QString::number(wire.size())));
        } else {
            QCOMPARE(program.exitCode(), 0);
            QCOMPARE(wire.size(), qsizetype(8 * 2 + 299 * 8 * 2));
        }
        for (qsizetype i = 0; i < wire.size(); i += 2)
            QVERIFY2(wire[i] >= 1 && wire[i] <= 8, qPrintable(QStringLiteral("byte %1 is no column's address").arg(i)));
    }

    // A second signal while the first waits for the write under way: the pair on the wire
    // still gets its data, and the pause after it is not waited out.
    void aSecondSignalStillEndsOnAWholePair()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        const QString path = file(QStringLiteral("two.txt"), "100 1 2 3 4 5 6 7 8\n100 8 7 6 5 4 3 2 1\n");
        QProcess program;
        prepare(program);
        // 300 ms after each byte: the second signal comes while the data is still due.
        program.setArguments({"--port", pty.settingsText(), "--play", path, "--rounds", "0", "--pace", "300"});
        program.start();
        QVERIFY(program.waitForStarted());
        QByteArray wire;
        QElapsedTimer clock;
        clock.start();
        while (!(wire.size() > 4 && wire.size() % 2 == 1) && clock.elapsed() < 20000)
            wire += pty.readExactly(1, 1000);
        QVERIFY2(wire.size() % 2 == 1, qPrintable(QString::number(wire.size())));
        const qsizetype atSignal = wire.size();
        ::kill(pid_t(program.processId()), SIGTERM);
        QTest::qWait(50);
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(QTest::qWaitFor(
            [&] {
                wire += pty.read(10);
                return program.state() == QProcess::NotRunning;
            },
            10000));
        wire += pty.read(200);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 128 + SIGTERM);
        QCOMPARE(wire.size(), atSignal + 1);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("přerušeno signálem SIGTERM: odesláno %1 B").arg(wire.size())),
                 qPrintable(err));
    }

    // Stretched frames: on a terminal one line before the play, with what would keep time;
    // to a pipe nothing but the result line.
    void theStretchIsSaidOnceOnATerminal_data()
    {
        QTest::addColumn<bool>("onTerminal");
        QTest::newRow("terminal") << true;
        QTest::newRow("pipe") << false;
    }
    void theStretchIsSaidOnceOnATerminal()
    {
        QFETCH(bool, onTerminal);
        PtyPair wirePty;
        QVERIFY(wirePty.isValid());
        PtyPair terminal;
        QVERIFY(terminal.isValid());
        ScrollOptions options;
        options.stepMs = 10;
        const ScrollText text = makeScrollFrames(QStringLiteral("Ahoj"), options);
        // Each step that sends more than five pairs at 1 ms a byte outlasts its 10 ms.
        int stretched = 0;
        std::optional<Pattern> before;
        for (const Frame &f : text.frames) {
            int pairs = 0;
            for (int c = 0; c < gridSize; ++c)
                pairs += !before || (*before)[size_t(c)] != f.columns[size_t(c)];
            stretched += pairs * 2 > 10;
            before = f.columns;
        }
        QVERIFY(stretched > 1);
        QProcess program;
        prepare(program);
        if (onTerminal)
            program.setStandardErrorFile(terminal.slavePath());
        program.setArguments({"--port", wirePty.settingsText(QStringLiteral("115200,N,8,1")), "--text", "Ahoj",
                              "--step", "10", "--pace", "1"});
        program.start();
        QVERIFY(program.waitForStarted());
        QString shown;
        QVERIFY(QTest::qWaitFor(
            [&] {
                wirePty.read(5);
                shown += QString::fromUtf8(terminal.read(1));
                return program.state() == QProcess::NotRunning;
            },
            30000));
        QCOMPARE(program.exitCode(), 0);
        shown += QString::fromUtf8(terminal.read(200));
        if (!onTerminal) {
            const QString err = QString::fromUtf8(program.readAllStandardError());
            QVERIFY2(QRegularExpression(QStringLiteral("^odesláno \\d+ B za \\d+,\\d s\\n$")).match(err).hasMatch(),
                     qPrintable(err));
            return;
        }
        QCOMPARE(shown.count(QStringLiteral("protáh")), 1);
        QVERIFY2(shown.contains(QStringLiteral("led-matrix-terminal: protáhne se %1 snímků (všech je %2), nejvíc o ")
                                    .arg(stretched)
                                    .arg(text.frames.size())),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("; čas udrží --step 16;")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("se protáhne na")), qPrintable(shown));
    }

    // On a terminal the progress is one line rewritten in place, ending as the result line;
    // each command's writes counted as it sends them.
    void progressOnATerminal_data()
    {
        QTest::addColumn<QString>("showing");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("bytes");
        QTest::newRow("a play") << "--play"
                                << "100 1 2 3 4 5 6 7 8\n100 1 2 3 4 5 6 7 9\n100 1 0 3 0 5 0 7 0\n"
                                << QStringList{"\rpříprava displeje · zápis 0/5\x1b[K",
                                               "\rpříprava displeje · zápis 5/5\x1b[K",
                                               "\rsnímek 1/3 · zápis 0/13\x1b[K",
                                               "\rsnímek 1/3 · zápis 8/13\x1b[K",
                                               "\rsnímek 2/3 · zápis 9/13\x1b[K",
                                               "\rsnímek 3/3 · zápis 13/13\x1b[K"}
                                << 36;
        QTest::newRow("a pattern") << "--send"
                                   << "1 2 3 4 5 6 7 8\n"
                                   << QStringList{"\rpříprava displeje · zápis 0/5\x1b[K",
                                                  "\rpříprava displeje · zápis 5/5\x1b[K", "\rzápis 0/8\x1b[K",
                                                  "\rzápis 1/8\x1b[K", "\rzápis 8/8\x1b[K"}
                                   << 26;
    }

    void progressOnATerminal()
    {
        QFETCH(QString, showing);
        QFETCH(QString, content);
        QFETCH(QStringList, lines);
        QFETCH(int, bytes);
        EmulatorStream emulator;
        QVERIFY(emulator.start());
        PtyPair terminal;
        QVERIFY(terminal.isValid());
        const QString path = file(QStringLiteral("shown.txt"), content.toUtf8());
        QProcess program;
        prepare(program);
        program.setStandardErrorFile(terminal.slavePath());
        program.setArguments({"--port", emulator.settings, "--prepare", showing, path, "--pace", "5"});
        program.start();
        QVERIFY(program.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 20000));
        QCOMPARE(program.exitCode(), 0);
        const QString shown = QString::fromUtf8(terminal.read(200));
        for (const QString &line : lines)
            QVERIFY2(shown.contains(line), qPrintable(shown.toUtf8().toPercentEncoding(" /·")));
        QVERIFY2(shown.contains(
                     QRegularExpression(QStringLiteral("\\rodesláno %1 B za \\d+,\\d s\\x1b\\[K\\n$").arg(bytes))),
                 qPrintable(shown));
        QVERIFY2(!shown.contains(u'\n') || shown.indexOf(u'\n') == shown.size() - 1, qPrintable(shown));
    }
};

QTEST_GUILESS_MAIN(HeadlessRunTest)
#include "headlessrun_test.moc"
