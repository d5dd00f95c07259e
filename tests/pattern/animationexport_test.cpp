/*
 * Checks the two texts an animation is exported as, a C array and a PICAXE BASIC program, by
 * comparing them with expected text and, for C, by compiling and running the result too. An export
 * comes back as a text and an error. The slots look at the error first, because a failed check
 * leaves the slot at once and the message then tells why there is no text. The slots share
 * constant frames and change nothing, so their order does not matter.
 */
#include "pattern/animationexport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;

namespace {

// The bytes do not read the same backwards (0xA5 0x81 0xA5 0x99 in the middle), so reversed
// columns would be noticed. Each byte alone is symmetric, as 0x42 is 01000010, so a reversed bit
// order would not show with this figure.
const Pattern smiley = {0x3C, 0x42, 0xA5, 0x81, 0xA5, 0x99, 0x42, 0x3C};
const Pattern corners = {0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81};
// 500 ms is 0x01F4: a high byte that is not zero shows the order of the time's two bytes.
const Frames twoFrames{{smiley, 200}, {corners, 500}};

// Round brackets pick the constructor that makes count copies. A negative count would become a
// huge size in the cast. 100 ms lies within the accepted 10 to 60000, so only the number of frames
// can get such an animation refused.
Frames framesOf(int count)
{
    return Frames(size_t(count), Frame{smiley, 100});
}

} // namespace

// Must stand outside the namespaces with the full name. The frames column of the refused table
// needs the type known to Qt's meta-type system.
Q_DECLARE_METATYPE(ledterm::Frames)

class AnimationExportTest : public QObject {
    Q_OBJECT
private slots:
    void cArray()
    {
        const AnimationExport out = animationAsCArray(twoFrames);
        QCOMPARE(out.error, QString());
        // The text is compared whole, so a changed word or space in the Czech header has to be
        // changed here as well.
        QCOMPARE(
            out.text,
            QStringLiteral("// Animace pro matici LED 8x8, počet snímků: 2. Každý má svůj čas v ms a bajty sloupců.\n"
                           "// Bajt c (od 0) patří do registru číslice c + 1 MAX7219, tedy sloupci c + 1;\n"
                           "// bit 0 je řádek 1 nahoře.\n"
                           "#include <stdint.h>\n"
                           "\n"
                           "const struct { uint16_t ms; uint8_t sloupce[8]; } snimky[2] = {\n"
                           "    {200, {0x3C, 0x42, 0xA5, 0x81, 0xA5, 0x99, 0x42, 0x3C}},\n"
                           "    {500, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81}},\n"
                           "};\n"));
    }

    // A C compiler takes the array as it stands and reads back the bytes and times.
    void cArrayCompiles()
    {
        // The directory goes away with its contents when the slot ends, also when a failed check
        // returns early.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile source(dir.filePath(QStringLiteral("snimky.c")));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write(animationAsCArray(twoFrames).text.toUtf8());
        // The loop takes the number of frames from the array's own size. Were the array declared
        // with 3 places for 2 frames, a third line of zeros would be printed and the comparison
        // would fail.
        source.write("#include <stdio.h>\n"
                     "int main(void) {\n"
                     "    for (unsigned f = 0; f < sizeof snimky / sizeof snimky[0]; ++f) {\n"
                     "        printf(\"%u:\", (unsigned)snimky[f].ms);\n"
                     "        for (int c = 0; c < 8; ++c) printf(\" %u\", (unsigned)snimky[f].sloupce[c]);\n"
                     "        printf(\"\\n\");\n"
                     "    }\n"
                     "    return 0;\n"
                     "}\n");
        // Closing flushes what is still buffered; otherwise the compiler could read a file cut
        // short.
        source.close();
        const QString program = dir.filePath(QStringLiteral("snimky"));
        QProcess compiler;
        // The macro has to expand to a string literal. "-x c" makes a C++ compiler treat the
        // source as C and must come before the file name; -Werror turns a mere warning about the
        // exported text into a failure.
        compiler.start(QStringLiteral(LEDTERM_CXX),
                       {"-x", "c", "-std=c99", "-Wall", "-Werror", "-pedantic", source.fileName(), "-o", program});
        // This is false both after 60 seconds and when the compiler could not be started, so the
        // exit code below is read only from a finished run.
        QVERIFY(compiler.waitForFinished(60000));
        QVERIFY2(compiler.exitCode() == 0, compiler.readAllStandardError().constData());
        QProcess run;
        run.start(program, {});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.readAllStandardOutput(), QByteArray("200: 60 66 165 129 165 153 66 60\n"
                                                         "500: 129 0 0 0 0 0 0 129\n"));
    }

    void picaxeProgram()
    {
        const AnimationExport out = animationAsPicaxe(twoFrames);
        QCOMPARE(out.error, QString());
        // A frame takes 10 bytes, two of time and eight of columns, so the second starts at
        // address 10 and two fill 20. Its 500 ms is stored as 244, 1, since 1 * 256 + 244 = 500.
        // Reading them into b0 and b1 fills w0, which is why the other symbols start at b2.
        QCOMPARE(
            out.text,
            QStringLiteral(
                "' Animace pro matici LED 8x8 přes MAX7219, počet snímků: 2; tabulka zabírá 20 z 256 bajtů EEPROM.\n"
                "' Snímek v tabulce: čas v ms (dolní bajt, pak horní), pak bajty sloupců 1 až 8;\n"
                "' bajt sloupce c patří do registru číslice c, tedy sloupci c; bit 0 je řádek 1 nahoře.\n"
                "' Podprogram zapis posílá do registru adresa bajt hodnota: doplňte ho pro své piny.\n"
                "\n"
                "symbol cas = w0 ' b0 je jeho dolní bajt, b1 horní\n"
                "symbol adresa = b2\n"
                "symbol hodnota = b3\n"
                "symbol misto = b4\n"
                "symbol snimek = b5\n"
                "symbol sloupec = b6\n"
                "\n"
                "EEPROM 0, (200, 0, 60, 66, 165, 129, 165, 153, 66, 60) ' snímek 1\n"
                "EEPROM 10, (244, 1, 129, 0, 0, 0, 0, 0, 0, 129) ' snímek 2\n"
                "\n"
                "' Test vypnut, bez dekódování, všech 8 sloupců, jas 7, displej zapnut.\n"
                "adresa = $0F\nhodnota = 0\ngosub zapis\n"
                "adresa = $09\nhodnota = 0\ngosub zapis\n"
                "adresa = $0B\nhodnota = 7\ngosub zapis\n"
                "adresa = $0A\nhodnota = 7\ngosub zapis\n"
                "adresa = $0C\nhodnota = 1\ngosub zapis\n"
                "\n"
                "hlavni:\n"
                "    misto = 0\n"
                "    for snimek = 1 to 2\n"
                "        read misto, b0\n"
                "        misto = misto + 1\n"
                "        read misto, b1\n"
                "        misto = misto + 1\n"
                "        for sloupec = 1 to 8\n"
                "            read misto, hodnota\n"
                "            misto = misto + 1\n"
                "            adresa = sloupec\n"
                "            gosub zapis\n"
                "        next sloupec\n"
                "        pause cas\n"
                "    next snimek\n"
                "    goto hlavni\n"
                "\n"
                "zapis:\n"
                "    ' Sem patří zápis do MAX7219 po jeho sériovém rozhraní: LOAD dolů, 16 bitů\n"
                "    ' (adresa, pak hodnota, nejvyšší bit první) na DIN, každý s pulzem CLK, LOAD nahoru.\n"
                "    return\n"));
    }

    // The table fills the EEPROM from address 0 without a gap: its last line at 240 ends
    // at byte 249, within the 256.
    void picaxeTableAtItsLargest()
    {
        // The expected texts hold the literal 25, so a changed picaxeMaxFrames fails here. 256 /
        // 10 leaves room for 25 whole frames and 6 spare bytes.
        const AnimationExport out = animationAsPicaxe(framesOf(picaxeMaxFrames));
        QCOMPARE(out.error, QString());
        QVERIFY(out.text.startsWith(QStringLiteral(
            "' Animace pro matici LED 8x8 přes MAX7219, počet snímků: 25; tabulka zabírá 250 z 256 bajtů EEPROM.\n")));
        QVERIFY(out.text.contains(
            QStringLiteral("\nEEPROM 240, (100, 0, 60, 66, 165, 129, 165, 153, 66, 60) ' snímek 25\n")));
        // No 26th line may follow. The header's "250 z 256 bajtů EEPROM" has its words in another
        // order and does not match.
        QVERIFY(!out.text.contains(QStringLiteral("EEPROM 250")));
        QVERIFY(out.text.contains(QStringLiteral("    for snimek = 1 to 25\n")));
    }

    void refused_data()
    {
        QTest::addColumn<Frames>("frames");
        // True where the C form must refuse the same frames with the same message; false where the
        // limit is that of the EEPROM alone.
        QTest::addColumn<bool>("cToo");
        QTest::addColumn<QString>("error");
        QTest::newRow("no frame") << Frames{} << true << QStringLiteral("animace nemá žádný snímek");
        // The valid first frame shows that the message counts frames from 1. The number groups are
        // parted by a no-break space, so an ordinary space would not compare equal.
        QTest::newRow("a time that does not fit two bytes")
            << Frames{{smiley, 200}, {smiley, 70000}} << true
            << QStringLiteral("snímek 2: čas 70\u00A0000 ms je mimo 10 až 60\u00A0000");
        QTest::newRow("a time below the bound")
            << Frames{{smiley, 0}} << true << QStringLiteral("snímek 1: čas 0 ms je mimo 10 až 60\u00A0000");
        // 26 frames need 26 * 10 = 260 bytes, four more than there are.
        QTest::newRow("one frame more than the EEPROM holds")
            << framesOf(picaxeMaxFrames + 1) << false
            << QStringLiteral(
                   "do EEPROM PICAXE (256 bajtů) se vejde nejvýš 25 snímků, animace jich má 26 a zabrala by 260 bajtů");
    }
    void refused()
    {
        QFETCH(Frames, frames);
        QFETCH(bool, cToo);
        QFETCH(QString, error);
        const AnimationExport picaxe = animationAsPicaxe(frames);
        QCOMPARE(picaxe.error, error);
        // A refusal must not hand out a partial text next to its error.
        QCOMPARE(picaxe.text, QString());
        const AnimationExport c = animationAsCArray(frames);
        QCOMPARE(c.error, cToo ? error : QString());
        // The C text is empty exactly when the C form refuses, so the row beyond the EEPROM must
        // still give an array here.
        QCOMPARE(c.text.isEmpty(), cToo);
    }

    // The C form has no EEPROM to fill: the longest strip is one line per frame.
    void cArrayTakesAsManyFramesAsTheStrip()
    {
        // 1000 is far above the PICAXE bound of 25. Both the declared size and the number of frame
        // lines are checked, as one could be right without the other.
        const AnimationExport out = animationAsCArray(framesOf(1000));
        QCOMPARE(out.error, QString());
        QVERIFY(out.text.contains(QStringLiteral("snimky[1000] = {\n")));
        QCOMPARE(out.text.count(QStringLiteral("    {100, {0x3C, 0x42, 0xA5, 0x81, 0xA5, 0x99, 0x42, 0x3C}},\n")),
                 1000);
    }
};

// Starts a QCoreApplication, so no display is needed. The moc file is included after the class
// because the class is defined in this source file.
QTEST_GUILESS_MAIN(AnimationExportTest)
#include "animationexport_test.moc"
