/*
 * Checks code export from two sides: the argument parser is called in-process, and the built
 * program at LEDTERM_PATH is run as a child whose exit code and output streams are compared. The
 * expected code text is not written out by hand but built with the same library calls,
 * patternAsCode, framesAsCode and makeScrollFrames, so these tests pin the route from arguments to
 * output rather than the formats themselves. Refusals are compared by the start of their message.
 * A child run needs its input files and settings to be on disk before it starts, and each run is
 * waited for before its output is read.
 */
#include "cli/commandline.h"
#include "pattern/codeexport.h"
#include "pattern/fontfile.h"
#include "pattern/scrolltext.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;
using Action = CommandLine::Action;

namespace {

// Eight bytes, one per column. The row reads the same from both ends, so reversing the column
// order leaves it unchanged; a test that has to notice such a turn needs another figure too.
const Pattern heart = {0x0C, 0x1E, 0x3E, 0x7C, 0x7C, 0x3E, 0x1E, 0x0C};
// Each frame pairs a pattern with its duration in milliseconds. The second figure is not
// symmetric, so a wrong orientation shows in it even where the heart would hide it.
const Frames twoFrames{{heart, 200}, {orientationTestFigure(), 500}};

CommandLine parsed(const QStringList &arguments)
{
    // The program name stands where argv[0] would, so the tests pass only what a user types after
    // it.
    return parseCommandLine(QStringList{QStringLiteral("led-matrix-terminal")} + arguments);
}

} // namespace

// --export: a pattern, an animation or a running text printed as code, with no port.
class ExportRunTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other tests. Without it Qt would take the name from the test
    // executable, which is not the name that the expected messages begin with.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("led-matrix-terminal")); }

    void readsTheForm()
    {
        CommandLine got = parsed({"--export", "c-rows-msb", "heart.txt"});
        QCOMPARE(got.action, Action::Export);
        QCOMPARE(QString::fromLatin1(got.exportFormat.name), QStringLiteral("c-rows-msb"));
        QCOMPARE(got.showing, Showing::Pattern);
        QCOMPARE(got.input, QStringLiteral("heart.txt"));
        // An orientation that was not given stays empty instead of becoming a default, which keeps
        // "not given" apart from a chosen one and leaves room for the remembered setting.
        QVERIFY(!got.orientation);

        // Here --export comes last and still decides the action, so the order of the options does
        // not matter.
        got = parsed({"--text", "Ahoj", "--step", "50", "--orientation", "cw90", "--export", "micropython"});
        QCOMPARE(got.action, Action::Export);
        QCOMPARE(got.showing, Showing::Text);
        // The input field holds either a file name or the text itself; the showing field tells
        // which of the two it is.
        QCOMPARE(got.input, QStringLiteral("Ahoj"));
        QCOMPARE(got.stepMs, 50);
        QCOMPARE(got.orientation, std::optional(ModuleWay::Cw90));
        // A lone dash must pass as an input name and not be taken for an unknown option; it stands
        // for standard input.
        QCOMPARE(parsed({"--export", "hex64", "-"}).input, QStringLiteral("-"));
    }

    void refusesBadForms_data()
    {
        // The saying column holds only the beginning of the expected message, so a row may stop
        // before a list of names or a usage text.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("saying");
        // The list of names comes from codeFormatNames(), so a newly added format does not break
        // this row.
        QTest::newRow("an unknown format") << QStringList{"--export", "basic", "a.txt"}
                                           << "--export bere jedno z " + codeFormatNames() + ", ne „basic“";
        // Export takes exactly one source. This row gives none, the next gives two files, and the
        // one after gives a file together with a text; all three get the same message.
        QTest::newRow("no file") << QStringList{"--export", "arduino"}
                                 << "--export potřebuje jeden soubor, nebo --text";
        QTest::newRow("two files") << QStringList{"--export", "arduino", "a.txt", "b.txt"}
                                   << "--export potřebuje jeden soubor, nebo --text";
        QTest::newRow("a file and a text") << QStringList{"--export", "arduino", "a.txt", "--text", "x"}
                                           << "--export potřebuje jeden soubor, nebo --text";
        // Options that belong to sending or playing are refused rather than ignored, and the
        // message names the offending one. The two rows below do the same for --play and --rounds.
        QTest::newRow("a port") << QStringList{"--export", "arduino", "a.txt", "--port", "COM1:2400,N,8,1"}
                                << "--export port nepotřebuje a nic nepřehrává; --port k němu nepatří";
        QTest::newRow("a play") << QStringList{"--export", "arduino", "--play", "a.txt"}
                                << "--export port nepotřebuje a nic nepřehrává; --play k němu nepatří";
        QTest::newRow("rounds") << QStringList{"--export", "arduino", "a.txt", "--rounds", "2"}
                                << "--export port nepotřebuje a nic nepřehrává; --rounds k němu nepatří";
        // The step sets the pace of a running text; an animation file carries its own durations,
        // so the option is refused there.
        QTest::newRow("a step of a file")
            << QStringList{"--export", "arduino", "a.txt", "--step", "50"} << "--step patří k --text";
        QTest::newRow("an unknown way") << QStringList{"--export", "arduino", "a.txt", "--orientation", "cw45"}
                                        << "--orientation bere jedno z";
        QTest::newRow("with the port list")
            << QStringList{"--list-ports", "--export", "arduino", "a.txt"} << "--list-ports nebere --export";
        // Without --export a bare file name has no meaning, so accepting one for export must not
        // loosen the other forms.
        QTest::newRow("a stray file without it") << QStringList{"a.txt"} << "nečekaný argument „a.txt“";
    }
    void refusesBadForms()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, saying);
        const CommandLine got = parsed(arguments);
        QCOMPARE(got.action, Action::Fail);
        QVERIFY2(got.output.startsWith(QStringLiteral("led-matrix-terminal: ") + saying), qPrintable(got.output));
    }

    // The real program, with no display and no port: the code on standard output as the
    // grid and the strip make it, for the remembered orientation unless one is given.
    void printsTheCode_data()
    {
        QTest::addColumn<QString>("file"); // written to the input file; empty for --text
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // The result is dereferenced unchecked, so the name given here must be a known format.
        const auto format = [](const char *name) { return *codeFormatNamed(QString::fromLatin1(name)); };
        // The numbers are the heart in decimal: 0x0C is 12, 0x1E is 30, 0x3E is 62 and 0x7C is
        // 124. The line with # must be skipped. No orientation is given, so the cw180 stored by
        // the test function applies.
        QTest::newRow("a pattern as a sketch")
            << QStringLiteral("# obrazec\n12, 30, 62, 124, 124, 62, 30, 12\n") << QStringList{"--export", "arduino"}
            << patternAsCode(format("arduino"), heart, ModuleWay::Cw180).text;
        // In each line the first number is the duration and the next eight are the columns,
        // decimal or hexadecimal. The given mirror must win over the stored cw180.
        QTest::newRow("an animation as C rows, turned as asked")
            << QStringLiteral("200 12 30 62 124 124 62 30 12\n500 0x00 0x7F 0x09 0x09 0x09 0x01 0x00 0x80\n")
            << QStringList{"--export", "c-rows", "--orientation", "mirror"}
            << framesAsCode(format("c-rows"), twoFrames, ModuleWay::Mirror).text;
        // Only the step is changed, so this row also requires the command line to leave the other
        // options at the defaults of ScrollOptions.
        ScrollOptions options;
        options.stepMs = 50;
        QTest::newRow("a running text for MicroPython")
            << QString() << QStringList{"--export", "micropython", "--text", "Ahoj", "--step", "50"}
            << framesAsCode(format("micropython"), makeScrollFrames(QStringLiteral("Ahoj"), options).frames,
                            ModuleWay::Cw180)
                   .text;
    }
    void printsTheCode()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The temporary QSettings object is destroyed at the end of this statement, which writes
        // the value out before the child starts. The path is the one the child looks up once
        // XDG_CONFIG_HOME points to this directory.
        QSettings(dir.filePath(QStringLiteral("led-matrix-terminal/led-matrix-terminal.conf")), QSettings::IniFormat)
            .setValue("module/orientation", "cw180");
        QStringList args = arguments;
        // The file object lives only inside this block; leaving it closes and flushes the file, so
        // the child reads the full content.
        if (!file.isEmpty()) {
            QFile input(dir.filePath(QStringLiteral("vstup.txt")));
            QVERIFY(input.open(QIODevice::WriteOnly));
            input.write(file.toUtf8());
            args << input.fileName();
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With both variables gone the child cannot reach a display, so the run fails if export
        // ever comes to need a window.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(LEDTERM_PATH), args);
        QVERIFY(program.waitForFinished(20000));
        // Standard error is compared first, so a failing run shows its message and not just a
        // differing exit code.
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QString());
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), expected);
    }

    // The text's effect and its times come through to the code as "Text…" makes them.
    void exportsATextEffect()
    {
        const CommandLine got = parsed(
            {"--export", "hex64", "--text", "Ok", "--effect", "letters", "--hold", "700", "--step", "20"});
        QCOMPARE(got.action, Action::Export);
        QCOMPARE(got.scroll.effect, TextEffect::Letters);
        QCOMPARE(got.scroll.holdMs, 700);
        QCOMPARE(got.scroll.stepMs, 20);
        QProcess program;
        // This child inherits the normal environment, so the orientation is given outright;
        // otherwise a setting remembered on the machine could change the output.
        program.start(QStringLiteral(LEDTERM_PATH), {"--export", "hex64", "--text", "Ok", "--effect", "letters",
                                                     "--hold", "700", "--step", "20", "--orientation", "normal"});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
        ScrollOptions options;
        options.effect = TextEffect::Letters;
        options.holdMs = 700;
        options.stepMs = 20;
        const Frames frames = makeScrollFrames(QStringLiteral("Ok"), options).frames;
        // Both sides of the last comparison use makeScrollFrames, so the fixed count keeps a
        // result that is wrong on both sides, such as no frames at all, from passing.
        QCOMPARE(frames.size(), size_t(4));
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
                 framesAsCode(*codeFormatNamed(u"hex64"), frames).text);
    }

    // --font: the running text in a font file of one's own, as "Písmo" takes it; a file that
    // is no font fails the run before anything is made.
    void takesAFontFile()
    {
        QTemporaryDir dir;
        QFile font(dir.filePath(QStringLiteral("tiny.bdf")));
        QVERIFY(font.open(QIODevice::WriteOnly));
        // A font with a single glyph: encoding 73 is the letter I, one pixel wide and five high.
        // Each bitmap row is 80 in hexadecimal, where only the leftmost bit is set.
        font.write("STARTFONT 2.1\nFONT -test-tiny-medium-r-normal--5-50-75-75-c-10-iso10646-1\nSIZE 5 75 75\n"
                   "FONTBOUNDINGBOX 1 5 0 0\nSTARTPROPERTIES 4\nFONT_ASCENT 5\nFONT_DESCENT 0\n"
                   "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\n"
                   "STARTCHAR I\nENCODING 73\nSWIDTH 600 0\nDWIDTH 1 0\nBBX 1 5 0 "
                   "0\nBITMAP\n80\n80\n80\n80\n80\nENDCHAR\nENDFONT\n");
        // Closing flushes the text to disk; both the child and readFontFile below open the file by
        // its name.
        font.close();
        QCOMPARE(parsed({"--export", "hex64", "--text", "I", "--font", font.fileName()}).fontFile, font.fileName());

        QProcess program;
        program.start(QStringLiteral(LEDTERM_PATH), {"--export", "hex64", "--text", "IxI", "--font", font.fileName(),
                                                     "--effect", "letters", "--orientation", "normal"});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
        // The letter the font lacks is named on standard error, as the window names it.
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
                 QStringLiteral("led-matrix-terminal: Tyto znaky písmo nemá, místo nich je rámeček: x\n"));
        ScrollOptions options;
        options.effect = TextEffect::Letters;
        options.font.file = readFontFile(font.fileName()).font;
        // Stops here if the font could not be read, since the frames below would then not be made
        // with it.
        QVERIFY(options.font.file);
        const Frames frames = makeScrollFrames(QStringLiteral("IxI"), options).frames;
        QCOMPARE(frames[0].columns, (Pattern{0, 0, 0, 0x1F, 0, 0, 0, 0}));
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
                 framesAsCode(*codeFormatNamed(u"hex64"), frames).text);

        // A QProcess can be started again once the earlier run has finished, which the wait above
        // made sure of.
        program.start(QStringLiteral(LEDTERM_PATH),
                      {"--export", "hex64", "--text", "I", "--font", dir.filePath(QStringLiteral("none.bdf"))});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
                 QStringLiteral("led-matrix-terminal: --text: písmo %1: soubor nelze přečíst: soubor neexistuje\n")
                     .arg(dir.filePath(QStringLiteral("none.bdf"))));
        // Only the first line of the output is compared, so whatever follows the message does not
        // matter here.
        QCOMPARE(parsed({"--port", "COM1:2400,N,8,1", "--send", "a.txt", "--font", font.fileName()})
                     .output.section(u'\n', 0, 0),
                 QStringLiteral("led-matrix-terminal: --font patří k --text"));
    }

    void refusesBadEffects_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("saying");
        const QString port = QStringLiteral("COM1:2400,N,8,1");
        // As with the formats, the names come from the library, so adding an effect leaves this
        // row valid.
        QTest::newRow("an unknown effect") << QStringList{"--port", port, "--text", "a", "--effect", "spin"}
                                           << "--effect bere jedno z " + textEffectNames() + ", ne „spin“";
        QTest::newRow("an effect of a play")
            << QStringList{"--port", port, "--play", "a.txt", "--effect", "blink"} << "--effect patří k --text";
        QTest::newRow("a hold of a file's code")
            << QStringList{"--export", "arduino", "a.txt", "--hold", "500"} << "--hold patří k --text";
        // 5 lies below the lowest allowed hold of 10 ms; the value is refused, not raised to the
        // limit.
        QTest::newRow("a hold too short") << QStringList{"--port", port, "--text", "a", "--hold", "5"}
                                          << "--hold bere celé milisekundy od 10 do 60000";
        QTest::newRow("no blinks") << QStringList{"--port", port, "--text", "a", "--blinks", "0"}
                                   << "--blinks bere celé číslo od 1 do 50";
        // An effect with nothing to show is an error too, so the option is not silently dropped.
        QTest::newRow("an effect for the window")
            << QStringList{"--effect", "up"} << "--effect patří k --send, --play nebo --text";
    }
    void refusesBadEffects()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, saying);
        const CommandLine got = parsed(arguments);
        QCOMPARE(got.action, Action::Fail);
        QVERIFY2(got.output.startsWith(QStringLiteral("led-matrix-terminal: ") + saying), qPrintable(got.output));
    }

    // A file that is neither says what each reading found; standard input is read too.
    void saysWhyNot()
    {
        QProcess program;
        program.start(QStringLiteral(LEDTERM_PATH), {"--export", "hex64", "-"});
        QVERIFY(program.waitForStarted());
        program.write("200 1 2\n");
        // Closing the channel gives the child its end of input. Without it a program reading to
        // the end would keep waiting and the wait below would run out.
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        // The same line is counted in two ways. As a pattern "200 1 2" has 3 numbers where 8 are
        // needed; as an animation 200 is the duration, which leaves 2 bytes of 8.
        QCOMPARE(
            QString::fromUtf8(program.readAllStandardError()),
            QStringLiteral(
                "led-matrix-terminal: standardní vstup: není to obrazec (obrazec potřebuje 8 čísel, text jich má 3) "
                "ani animace (řádek 1: čekám 8 bajtů, je jich 2)\n"));

        program.start(QStringLiteral(LEDTERM_PATH), {"--export", "hex64", "/nonexistent/obrazec.txt"});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        // Only the start is compared, which leaves the reason after it free.
        QVERIFY(program.readAllStandardError().startsWith(
            "led-matrix-terminal: /nonexistent/obrazec.txt: soubor nelze přečíst"));
    }
};

// Builds a main with QCoreApplication, so the test itself needs no display either. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ExportRunTest)
#include "exportrun_test.moc"
