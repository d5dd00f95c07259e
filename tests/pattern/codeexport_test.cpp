/*
 * Checks frames and single pictures exported as source code by running the code where that is
 * possible. The sketch and the MicroPython program run against models that print what reaches the
 * chip, and the C arrays are compiled and print their bytes; 64-bit hex numbers are read back by
 * readHex64. The expected values come from the frames through toSend, which turns them for the
 * module's wiring, or from bytes worked out by hand. Several tests share one table of wirings, and
 * the helpers start the tools and collect their output.
 */
#include "pattern/codeexport.h"

#include "device/commandsequences.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "patterntostring.h"

using namespace ledterm;

// Both types are columns or values that Qt Test has to store by type, and the macro must stand in
// the global namespace.
Q_DECLARE_METATYPE(ledterm::ModuleWay)
Q_DECLARE_METATYPE(ledterm::Frames)

namespace {

// Column 1 lit in rows 1 and 3, column 2 in row 1, column 8 in row 8: every layout and
// every way gives it other bytes.
const Pattern lopsided = {0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80};
// 500 ms is 0x01F4: a high byte that is not zero shows that the whole time is read.
const Frames twoFrames{{lopsided, 200}, {orientationTestFigure(), 500}};

// Gives the full path of the written file, or an empty string if it could not be opened. The file
// is flushed and closed when the local QFile is destroyed, before the caller passes the path to
// another program.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.toUtf8());
    return file.fileName();
}

// Returns what the program printed and leaves *error alone on success, so the caller has to pass a
// valid pointer to an empty string and check that it stayed empty. One string can serve several
// calls in a row as long as each is checked before the next.
QByteArray run(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    // Also false when the program could not be started at all, for instance because it is not
    // installed.
    if (!process.waitForFinished(120000)) {
        *error = QStringLiteral("%1 did not finish").arg(program);
        return {};
    }
    // A crash is asked for first, since the exit code means nothing then. Both outputs go into the
    // error, as compilers and Python report on the error channel. Reading empties the buffer, so
    // the array returned below is empty in this case.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        *error = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return process.readAllStandardOutput();
}

// What reaches the chip, one line a write ("address value") or a pause ("delay ms"), as
// the module model of the test prints it: the preparation, then each frame's columns as a
// module wired that way must be sent them, each frame followed by its time.
QByteArray expectedTrace(const Frames &frames, ModuleWay way, bool still)
{
    QByteArray out;
    // The sequence is a flat list in which an address and its value take turns, so the step is 2.
    // Testing i + 1 keeps the second read inside the array.
    for (size_t i = 0; i + 1 < std::size(prepareDisplaySequence); i += 2)
        out += QByteArray::number(prepareDisplaySequence[i].value) + ' '
               + QByteArray::number(prepareDisplaySequence[i + 1].value) + '\n';
    for (const Frame &f : frames) {
        // The same turning as in the export is applied here, so the trace holds the bytes for the
        // wiring and not the picture as drawn.
        const Pattern sent = toSend(way, f.columns);
        // Columns count from 0 and the chip's digit registers from 1. The lopsided picture sent
        // unturned gives "1 5", "2 1", five lines with 0 for registers 3 to 7, and "8 128".
        for (int c = 0; c < gridSize; ++c)
            out += QByteArray::number(c + 1) + ' ' + QByteArray::number(sent[size_t(c)]) + '\n';
        // A still picture is written once and has no time, so its trace ends with the eighth
        // column.
        if (!still)
            out += "delay " + QByteArray::number(f.ms) + '\n';
    }
    return out;
}

// A stand-in for MicroPython's machine and time modules: the SPI writes while CS is low
// are printed as the sketch's model prints them, and the run ends at the frame count's
// pause.
const QString pythonHarness = QStringLiteral(R"(import runpy, sys, types
stop = int(sys.argv[2])
state = {"cs": None, "pauses": 0}
class Pin:
    OUT = 1
    def __init__(self, number, mode=None, value=None):
        state["cs"] = value
    def value(self, v):
        state["cs"] = v
class SPI:
    def __init__(self, bus, baudrate=0, polarity=0, phase=0):
        pass
    def write(self, data):
        assert state["cs"] == 0, "SPI write while CS is high"
        assert len(data) == 2
        print(data[0], data[1])
def sleep_ms(ms):
    print("delay", ms)
    state["pauses"] += 1
    if state["pauses"] == stop:
        sys.exit(0)
machine = types.ModuleType("machine")
machine.Pin = Pin
machine.SPI = SPI
sys.modules["machine"] = machine
time = types.ModuleType("time")
time.sleep_ms = sleep_ms
sys.modules["time"] = time
runpy.run_path(sys.argv[1], run_name="__main__")
)");

// Shared by the sketch, MicroPython and hex tests: three wirings, each as frames and as a still
// picture, make six rows. The column names must match the names the slots fetch.
void addWayRows()
{
    QTest::addColumn<ModuleWay>("way");
    QTest::addColumn<bool>("still");
    // One wiring without turning, one with a quarter turn and one that also mirrors, so a mistake
    // in either step changes the bytes.
    for (ModuleWay way : {ModuleWay::Normal, ModuleWay::Cw90, ModuleWay::MirrorCw270}) {
        QTest::newRow(qPrintable(moduleWayName(way) + QStringLiteral(" frames"))) << way << false;
        QTest::newRow(qPrintable(moduleWayName(way) + QStringLiteral(" picture"))) << way << true;
    }
}

// Frames must not be empty for a still picture, since the first frame is taken without a check;
// its time is not used.
AnimationExport exported(CodeKind kind, const Frames &frames, ModuleWay way, bool still)
{
    CodeFormat format;
    // The loop does not stop at a match, so if several formats share a kind the last one listed is
    // taken.
    for (const CodeFormat &f : codeFormats())
        if (f.kind == kind)
            format = f;
    return still ? patternAsCode(format, frames[0].columns, way) : framesAsCode(format, frames, way);
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and _data at its end; a
// slot without one runs once.
class CodeExportTest : public QObject {
    Q_OBJECT
private slots:
    // The sketch, compiled on this machine against a model of the chip's serial input,
    // prepares the display as the program does and writes each frame's columns, turned
    // for the module, pausing each frame's time.
    void sketchRunsAgainstTheChipsModel_data() { addWayRows(); }
    void sketchRunsAgainstTheChipsModel()
    {
        QFETCH(ModuleWay, way);
        QFETCH(bool, still);
        // A still picture is the second frame on its own. The export and the expected trace both
        // start from this list, so they cannot speak of different pictures.
        const Frames frames = still ? Frames{twoFrames[1]} : twoFrames;
        const AnimationExport out = exported(CodeKind::Arduino, frames, way, still);
        QCOMPARE(out.error, QString());
        QTemporaryDir dir;
        const QString sketch = writeFile(dir, QStringLiteral("animace.ino"), out.text);
        const QString program = dir.filePath(QStringLiteral("animace"));
        QString error;
        // The suffix .ino tells the compiler nothing, so "-x c++" names the language and "-x none"
        // returns to going by suffix for core.cpp. "-include" puts Arduino.h before the sketch
        // without a change to the exported text.
        run(QStringLiteral(LEDTERM_CXX),
            {"-x", "c++", "-std=c++17", "-Wall", "-Werror", "-include", "Arduino.h", "-I", LEDTERM_ARDUINO_STUBS,
             sketch, "-x", "none", QStringLiteral(LEDTERM_ARDUINO_STUBS "/core.cpp"), "-o", program},
            &error);
        // Checked before the run, as there may be no program to start, and so that the compiler's
        // own words are the message.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The argument tells the model the number of frames. The expected trace ends after the
        // last of them, so a second round of the loop would make the comparison fail.
        const QByteArray trace = run(program, {QString::number(frames.size())}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(trace, expectedTrace(frames, way, still));
    }

    void microPythonRunsOnStandIns_data() { addWayRows(); }
    void microPythonRunsOnStandIns()
    {
        QFETCH(ModuleWay, way);
        QFETCH(bool, still);
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        // A machine without Python skips these rows instead of failing them.
        if (python.isEmpty())
            QSKIP("no python3");
        const Frames frames = still ? Frames{twoFrames[1]} : twoFrames;
        const AnimationExport out = exported(CodeKind::MicroPython, frames, way, still);
        QCOMPARE(out.error, QString());
        QTemporaryDir dir;
        const QString module = writeFile(dir, QStringLiteral("main.py"), out.text);
        const QString harness = writeFile(dir, QStringLiteral("harness.py"), pythonHarness);
        QString error;
        // The harness takes the exported file and the number of pauses after which it leaves with
        // code 0, which ends a program that loops for ever. A still picture never pauses, so there
        // the script has to end by itself. An assertion that fails gives a traceback and another
        // exit code, and so lands in error.
        const QByteArray trace = run(python, {harness, module, QString::number(frames.size())}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(trace, expectedTrace(frames, way, still));
    }

    // The numbers read back, turned back from the module's wiring, are the frames drawn.
    void hex64ReadsBack_data() { addWayRows(); }
    void hex64ReadsBack()
    {
        QFETCH(ModuleWay, way);
        QFETCH(bool, still);
        const Frames frames = still ? Frames{twoFrames[1]} : twoFrames;
        const AnimationExport out = exported(CodeKind::Hex64, frames, way, still);
        QCOMPARE(out.error, QString());
        const auto read = readHex64(out.text);
        QVERIFY(read);
        QCOMPARE(read->size(), frames.size());
        // shownBy undoes toSend: what a module wired this way shows for the sent bytes must be the
        // picture as drawn.
        for (size_t i = 0; i < frames.size(); ++i)
            QCOMPARE(shownBy(way, (*read)[i]), frames[i].columns);
        // The numbers have no room for a time, so it stands in a comment, which readHex64 passes
        // over.
        if (!still)
            QVERIFY(out.text.contains(QStringLiteral("  # snímek 2: 500 ms\n")));
    }

    // The number written out in binary is the picture, top row first, left column first.
    void hex64Bits_data()
    {
        QTest::addColumn<Pattern>("columns");
        QTest::addColumn<quint64>("number");
        QTest::newRow("dark") << Pattern{} << quint64(0);
        // With rows and columns counted from 0, a light sits at bit 63 - (8 * row + column). Top
        // left is bit 63, top right bit 56 and bottom right bit 0.
        QTest::newRow("top left") << Pattern{0x01, 0, 0, 0, 0, 0, 0, 0} << quint64(0x8000000000000000);
        QTest::newRow("top right") << Pattern{0, 0, 0, 0, 0, 0, 0, 0x01} << quint64(0x0100000000000000);
        QTest::newRow("bottom right") << Pattern{0, 0, 0, 0, 0, 0, 0, 0x80} << quint64(0x0000000000000001);
        // Row 1 has columns 1 and 2 lit, 11000000 or 0xC0; row 3 has column 1, 0x80; row 8 has
        // column 8, 0x01. The other rows are 0x00.
        QTest::newRow("lopsided") << lopsided << quint64(0xC000800000000001);
        QTest::newRow("all") << Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF} << ~quint64(0);
    }
    void hex64Bits()
    {
        QFETCH(Pattern, columns);
        QFETCH(quint64, number);
        // Both directions are checked against the written number, as two functions with the same
        // mistake would still undo each other.
        QCOMPARE(hex64Of(columns), number);
        QCOMPARE(patternOfHex64(number), columns);
    }

    void readingHex64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<Pattern>("first");
        QTest::newRow("one, upper case") << QStringLiteral("0xC000800000000001") << 1 << lopsided;
        // Nine digits are enough. The single bit is bit 32, and 63 - 32 = 31 = 8 * 3 + 7, so row 4
        // and column 8; in the column's byte row 4 is 0x08.
        QTest::newRow("leading zeros left out: row 4, column 8")
            << QStringLiteral("0x100000000") << 1 << Pattern{0, 0, 0, 0, 0, 0, 0, 0x08};
        QTest::newRow("bare sixteen digits") << QStringLiteral("c000800000000001\n") << 1 << lopsided;
        // The commented number would come first if it were read, so both the count and the first
        // picture would show it. Nor may the 64 in uint64_t count as a number.
        QTest::newRow("a list with commas and comments")
            << QStringLiteral("# 0xFFFFFFFFFFFFFFFF is a comment\nconst uint64_t images[] = {\n  0xC000800000000001, "
                              "// one\n  0x0000000000000001\n};")
            << 2 << lopsided;
        // Eight separate bytes must not be joined into one 64-bit number.
        QTest::newRow("short numbers are another form")
            << QStringLiteral("0x3C, 0x42, 0xA5, 0x81, 0xA5, 0x99, 0x42, 0x3C") << 0 << Pattern{};
        // The extra digit refuses the number; cutting off either end would give a wrong picture
        // without a word.
        QTest::newRow("seventeen digits are no 64-bit number")
            << QStringLiteral("0x1C000800000000001") << 0 << Pattern{};
        QTest::newRow("nothing") << QString() << 0 << Pattern{};
    }
    void readingHex64()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(Pattern, first);
        const auto read = readHex64(text);
        // Where nothing is found there is no list at all, not an empty one, so the slot ends here
        // for a count of 0.
        QCOMPARE(read.has_value(), count > 0);
        if (!read)
            return;
        QCOMPARE(int(read->size()), count);
        QCOMPARE(read->front(), first);
    }

    // Each layout drawn out by hand for the lopsided picture, compiled as C and printed.
    void cArrayLayouts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("comment");
        // Column 1 has rows 1 and 3, 1 + 4 = 5; column 2 has row 1, 1; column 8 has row 8, 128.
        QTest::newRow("columns, bit 0 at the top")
            << QStringLiteral("c-columns") << QByteArray("5 1 0 0 0 0 0 128")
            << QStringLiteral("// Bajty: bajt 0 je sloupec 1 vlevo, bajt 7 sloupec 8 vpravo (bajt c patří do registru "
                              "číslice c + 1 MAX7219); bit 0 je řádek 1 nahoře, bit 7 řádek 8 dole.\n");
        // The same columns with their bits reversed: 00000101 becomes 10100000 or 160, 1 becomes
        // 128 and 128 becomes 1.
        QTest::newRow("columns, bit 7 at the top")
            << QStringLiteral("c-columns-msb") << QByteArray("160 128 0 0 0 0 0 1")
            << QStringLiteral("bit 7 je řádek 1 nahoře, bit 0 řádek 8 dole");
        // Now a byte is a row: row 1 has columns 1 and 2, 1 + 2 = 3; row 3 has column 1, 1; row 8
        // has column 8, 128.
        QTest::newRow("rows, bit 0 at the left")
            << QStringLiteral("c-rows") << QByteArray("3 0 1 0 0 0 0 128")
            << QStringLiteral("// Bajty: bajt 0 je řádek 1 nahoře, bajt 7 řádek 8 dole; bit 0 je sloupec 1 vlevo, bit "
                              "7 sloupec 8 vpravo");
        // The row bytes reversed: 3 becomes 192, 1 becomes 128 and 128 becomes 1.
        QTest::newRow("rows, bit 7 at the left") << QStringLiteral("c-rows-msb") << QByteArray("192 0 128 0 0 0 0 1")
                                                 << QStringLiteral("bit 7 je sloupec 1 vlevo, bit 0 sloupec 8 vpravo");
    }
    void cArrayLayouts()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, comment);
        const auto format = codeFormatNamed(name);
        QVERIFY(format);
        QTemporaryDir dir;
        // The second round writes over the files of the first. Opening for writing empties the
        // source, so nothing of the longer text is left behind.
        for (const bool still : {false, true}) {
            const AnimationExport out = still ? patternAsCode(*format, lopsided)
                                              : framesAsCode(*format, {{lopsided, 500}});
            QCOMPARE(out.error, QString());
            QVERIFY2(out.text.contains(comment), qPrintable(out.text));
            QVERIFY(out.text.contains(QStringLiteral("// Natočení modulu: bez otočení.\n")));
            // The array's field is named after what its bytes are, so the printing code has to
            // follow the format to compile.
            const QString field = format->rows ? QStringLiteral("radky") : QStringLiteral("sloupce");
            // The still picture prints no space before its first byte, while the frame prints one
            // after "500:". That lets both rounds share one expected list. Only %1 is filled in by
            // arg; the %u is left for printf.
            const QString print =
                still ? QStringLiteral(
                    "for (int i = 0; i < 8; ++i) printf(i ? \" %u\" : \"%u\", (unsigned)obrazec[i]);\n")
                      : QStringLiteral("printf(\"%u:\", (unsigned)snimky[0].ms);\n"
                                       "for (int i = 0; i < 8; ++i) printf(\" %u\", (unsigned)snimky[0].%1[i]);\n")
                            .arg(field);
            const QString source = writeFile(
                dir, QStringLiteral("pole.c"),
                out.text + QStringLiteral("#include <stdio.h>\nint main(void) {\n%1return 0;\n}\n").arg(print));
            const QString program = dir.filePath(QStringLiteral("pole"));
            QString error;
            run(QStringLiteral(LEDTERM_CXX),
                {"-x", "c", "-std=c99", "-Wall", "-Werror", "-pedantic", source, "-o", program}, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            const QByteArray printed = run(program, {}, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(printed, still ? bytes : "500: " + bytes);
        }
    }

    // A module wired otherwise gets the bytes it needs, and the comment says for which way.
    void cArrayHonoursTheOrientation()
    {
        const auto format = codeFormatNamed(u"c-columns");
        QVERIFY(format);
        const AnimationExport out = framesAsCode(*format, twoFrames, ModuleWay::Cw90);
        // The expected bytes come from toSend and not from a list by hand, so this slot checks
        // that the export applies the wiring, not that the turning itself is right.
        const Pattern sent = toSend(ModuleWay::Cw90, lopsided);
        QStringList bytes;
        // Two digits are forced, so 5 becomes 0x05. Upper case is applied to the digits alone and
        // leaves the x small.
        for (quint8 b : sent)
            bytes << QStringLiteral("0x") + QString::number(b, 16).rightJustified(2, u'0').toUpper();
        QVERIFY2(out.text.contains(QStringLiteral("    {200, {%1}}, // snímek 1\n").arg(bytes.join(u", "))),
                 qPrintable(out.text));
        QVERIFY(out.text.contains(QStringLiteral("// Natočení modulu: %1;").arg(moduleWayCaption(ModuleWay::Cw90))));
    }

    // Every form begins with a comment that says how its bytes lie and for which wiring.
    void firstCommentSaysTheLayout()
    {
        for (const CodeFormat &format : codeFormats()) {
            const QString text = framesAsCode(format, twoFrames, ModuleWay::Mirror).text;
            const QString comment = format.kind == CodeKind::MicroPython || format.kind == CodeKind::Hex64
                                        ? QStringLiteral("#")
                                        : QStringLiteral("//");
            const QStringList lines = text.split(u'\n');
            // Checked before the lines are indexed below; fewer than three would read past the end
            // of the list.
            QVERIFY2(lines.size() > 3, format.name);
            for (int i = 0; i < 3; ++i)
                QVERIFY2(lines[i].startsWith(comment), format.name);
            // The first three lines must be comments, but the layout and the wiring are looked for
            // in the first four, as a form may need one more line for them.
            const QString head = lines.mid(0, 4).join(u'\n');
            QVERIFY2(head.contains(QStringLiteral("řádek 1")) && head.contains(QStringLiteral("sloupec 1")),
                     format.name);
            QVERIFY2(head.contains(QStringLiteral("Natočení modulu: ") + moduleWayCaption(ModuleWay::Mirror)),
                     format.name);
        }
    }

    void refused()
    {
        // The refusals must read the same whatever the format, so no format may bring its own
        // wording or skip the check of the times.
        for (const CodeFormat &format : codeFormats()) {
            QCOMPARE(framesAsCode(format, {}).error, QStringLiteral("animace nemá žádný snímek"));
            // The fault is in the second frame; a valid first one must not leave a partial text.
            const AnimationExport tooLong = framesAsCode(format, {{lopsided, 200}, {lopsided, 70000}});
            QCOMPARE(tooLong.error, QStringLiteral("snímek 2: čas 70\u00A0000 ms je mimo 10 až 60\u00A0000"));
            QCOMPARE(tooLong.text, QString());
        }
    }

    void namesAreDistinct()
    {
        QStringList names;
        for (const CodeFormat &format : codeFormats()) {
            // codeFormatNamed finds a format by this name, so of two formats with the same name
            // one could not be reached.
            QVERIFY(!names.contains(QString::fromLatin1(format.name)));
            names << QString::fromLatin1(format.name);
            QCOMPARE(codeFormatNamed(names.last())->caption, format.caption);
        }
        // An unknown name gives no format, not some default one.
        QVERIFY(!codeFormatNamed(u"basic"));
    }
};

// No display is needed, only the event loop and the processes that Qt starts. The moc file has to
// follow the class defined above.
QTEST_GUILESS_MAIN(CodeExportTest)
#include "codeexport_test.moc"
