/*
 * Builds tiny fonts byte by byte, writes them to a temporary directory and reads them back with
 * readFontFile. A reading carries either a font or an error text. The font goes into
 * FontChoice::file, after which glyphFor and makeScrollFrames use it like a built-in typeface.
 * Both makers take switches that spoil one property at a time, so that a refusal can be tied to
 * its cause. Expected columns have the top row in bit 0, whereas the font files store rows with
 * the leftmost pixel in the top bit.
 */
#include "pattern/fontfile.h"

#include "pattern/font.h"
#include "pattern/scrolltext.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;

namespace {

// A BDF font of height rows: "A" and "ž", three columns wide (its bounding box, which is
// the cell FreeType gives it); with
// unicode false its registry is no Unicode one.
QByteArray bdf(int height = 5, bool unicode = true)
{
    // The height goes into the size, the bounding box and the ascent alike; with a descent of 0
    // the cell stands wholly on the baseline. The counts of properties (4) and characters (2) must
    // be kept in step with what follows them.
    QByteArray f = "STARTFONT 2.1\n"
                   "FONT -test-tiny-medium-r-normal--"
                   + QByteArray::number(height)
                   + "-50-75-75-c-40-iso10646-1\n"
                     "SIZE "
                   + QByteArray::number(height)
                   + " 75 75\n"
                     "FONTBOUNDINGBOX 3 "
                   + QByteArray::number(height)
                   + " 0 0\n"
                     "STARTPROPERTIES 4\n"
                     "FONT_ASCENT "
                   + QByteArray::number(height)
                   + "\n"
                     "FONT_DESCENT 0\n"
                   + (unicode ? QByteArray("CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n")
                              : QByteArray("CHARSET_REGISTRY \"FONTSPECIFIC\"\nCHARSET_ENCODING \"0\"\n"))
                   + "ENDPROPERTIES\nCHARS 2\n";
    // Takes the rows by value, since it pads them: with height 10, five blank rows go on top of
    // the five drawn, to match the row count given in BBX. Rows are added but not dropped, so
    // height must be at least 5.
    const auto glyph = [&](const char *name, int code, QList<QByteArray> rows) {
        while (rows.size() < height)
            rows.prepend("00");
        // Three pixels fill the top bits of a byte: A0 is 1010 0000, or #.#, and 40 is .#. in the
        // same way.
        f += QByteArray("STARTCHAR ") + name + "\nENCODING " + QByteArray::number(code)
             + "\nSWIDTH 600 0\nDWIDTH 4 0\nBBX 3 " + QByteArray::number(height) + " 0 0\nBITMAP\n" + rows.join('\n')
             + "\nENDCHAR\n";
    };
    // .#.  #.#  ###  #.#  #.#
    glyph("A", 'A', {"40", "A0", "E0", "A0", "A0"});
    // #.#  .#.  ###  .#.  ###
    glyph("zcaron", 0x17E, {"A0", "40", "E0", "40", "E0"});
    return f + "ENDFONT\n";
}

QByteArray le32(quint32 v)
{
    QByteArray b;
    // Lowest byte first, whatever the machine's own order: 6 becomes 06 00 00 00.
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
    return b;
}

// A PSF2 console font of two glyphs four pixels wide and six high: "o" and "ř", with its
// Unicode table unless told otherwise.
QByteArray psf2(bool table = true)
{
    // Eight fields of four bytes make up the 32 given as the header's length. The table flag must
    // agree with what is appended at the end. Each glyph takes 6 bytes, one for each row, as four
    // pixels fit in one byte. The length passed with the rows below is needed because "o" begins
    // with a zero byte, which would end a C string.
    QByteArray f = le32(0x864AB572) + le32(0) + le32(32) + le32(table ? 1 : 0) + le32(2) + le32(6) + le32(6) + le32(4);
    // "o": .... .##. #..# #..# .##. ....   "ř": #.#. .#.. .... ###. #... #...
    for (const char *rows : {"\x00\x60\x90\x90\x60\x00", "\xA0\x40\x00\xE0\x80\x80"})
        f += QByteArray(rows, 6);
    // One entry for each glyph, in glyph order: its character in UTF-8, closed by 0xFF, a byte
    // that UTF-8 does not use.
    if (table)
        f += QByteArray("o") + char(0xFF) + QByteArray("ř") + char(0xFF);
    return f;
}

// Gives the full path, or an empty one if the file can't be opened. The file is closed on return,
// so its bytes are on disk before a reader opens it. The directory must outlive the reading, as it
// deletes its contents when destroyed.
QString written(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return file.fileName();
}

std::vector<quint8> columnsOf(char32_t c, const FontChoice &font)
{
    // A character without a glyph gives no columns, so a comparison fails with a message instead
    // of reading an empty optional.
    const auto glyph = glyphFor(c, font);
    return glyph ? glyph->columns : std::vector<quint8>{};
}

} // namespace

// A running text's font from a file: made here, tiny, in each format read.
class FontFileTest : public QObject {
    Q_OBJECT
private slots:
    void readsEachFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("letter");
        QTest::addColumn<QByteArray>("columns"); // the letter's columns, trimmed to its ink
        QTest::addColumn<int>("cellWidth");
        // The left column of "A" is lit in rows 2 to 5, bits 1 to 4, which is 0x1E; the middle one
        // in rows 1 and 3, which is 0x05.
        QTest::newRow("BDF") << "tiny.bdf" << bdf() << uint(U'A') << QByteArray("\x1E\x05\x1E", 3) << 3;
        QTest::newRow("BDF, its ž") << "tiny.bdf" << bdf() << uint(U'ž') << QByteArray("\x15\x1E\x15", 3) << 3;
        QTest::newRow("PSF2") << "tiny.psf" << psf2() << uint(U'o') << QByteArray("\x0C\x12\x12\x0C", 4) << 4;
        // The fourth column of "ř" is blank, so three columns remain after trimming while the cell
        // stays four wide.
        QTest::newRow("PSF2, its ř") << "tiny.psf" << psf2() << uint(U'ř') << QByteArray("\x39\x0A\x09", 3) << 4;
    }
    void readsEachFormat()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(uint, letter);
        QFETCH(QByteArray, columns);
        QFETCH(int, cellWidth);
        QTemporaryDir dir;
        const FontFileReading reading = readFontFile(written(dir, name, bytes));
        // Compared before the font is checked, so that a failure shows the reader's own reason.
        QCOMPARE(reading.error, QString());
        QVERIFY(reading.font);
        QCOMPARE(reading.font->name, name);
        QCOMPARE(reading.font->cellWidth, cellWidth);
        FontChoice font;
        font.file = reading.font;
        // Converts the table's chars to quint8, the type of a glyph's columns.
        const std::vector<quint8> expected(columns.begin(), columns.end());
        QCOMPARE(columnsOf(letter, font), expected);
        // In whole cells the letter keeps its blank columns.
        font.proportional = false;
        QCOMPARE(int(columnsOf(letter, font).size()), cellWidth);
    }

    // A console font is most often gzipped, as Debian ships them.
    void readsAGzippedConsoleFont()
    {
        QTemporaryDir dir;
        const QString path = written(dir, QStringLiteral("tiny.psf"), psf2());
        QProcess gzip;
        // gzip must be on the PATH. It replaces tiny.psf with tiny.psf.gz, hence the longer name
        // read below.
        gzip.start(QStringLiteral("gzip"), {path});
        QVERIFY(gzip.waitForFinished());
        QCOMPARE(gzip.exitCode(), 0);
        const FontFileReading reading = readFontFile(path + QStringLiteral(".gz"));
        QCOMPARE(reading.error, QString());
        QVERIFY(reading.font);
        FontChoice font;
        font.file = reading.font;
        QCOMPARE(columnsOf(U'o', font), (std::vector<quint8>{0x0C, 0x12, 0x12, 0x0C}));
    }

    // The letters the font lacks are named and shown as a box as tall as its cell.
    void theTextNamesWhatTheFontLacks()
    {
        QTemporaryDir dir;
        const FontFileReading reading = readFontFile(written(dir, QStringLiteral("tiny.bdf"), bdf()));
        QVERIFY(reading.font);
        ScrollOptions options;
        options.font.file = reading.font;
        options.effect = TextEffect::Letters;
        const ScrollText made = makeScrollFrames(QStringLiteral("AžB"), options);
        QCOMPARE(made.missing, QStringList{QStringLiteral("B")});
        // Two frames for each of three letters, so "A" starts at index 0 and the box for "B" at
        // index 4. In the box, 0x11 lights only rows 1 and 5, which leaves it hollow.
        QCOMPARE(made.frames.size(), size_t(6));
        // "A" centred: its three columns in columns 3 to 5 (the odd one to the left).
        QCOMPARE(made.frames[0].columns, (Pattern{0, 0, 0x1E, 0x05, 0x1E, 0, 0, 0}));
        // The box: the cell's three columns, five rows tall.
        QCOMPARE(made.frames[4].columns, (Pattern{0, 0, 0x1F, 0x11, 0x1F, 0, 0, 0}));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // The width of 3 would fit; the 10 rows alone cause the refusal.
        QTest::newRow("taller than the matrix")
            << "tall.bdf" << bdf(10) << "znaky písma mají 3×10 bodů, matice jen 8×8";
        QTest::newRow("no font at all") << "notes.txt" << QByteArray("Nakoupit mléko\n")
                                        << "není to písmo PSF, PCF ani BDF";
        QTest::newRow("a console font without its Unicode table")
            << "bare.psf" << psf2(false) << "písmo nejde přečíst (the font has no Unicode table)";
        // The same glyphs as the font that reads well; only the registry and encoding properties
        // differ.
        QTest::newRow("an X11 font without a Unicode map")
            << "symbols.bdf" << bdf(5, false) << "písmo nejde přečíst (the font has no Unicode map)";
        // Starts like a gzip file, then breaks off into text. The length is given, 4 + 7 = 11,
        // because the fourth byte is zero.
        QTest::newRow("a gzip that is broken")
            << "broken.psf.gz" << QByteArray("\x1f\x8b\x08\x00garbage", 11) << "soubor gzip nejde rozbalit";
    }
    void refused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const FontFileReading reading = readFontFile(written(dir, name, bytes));
        // A refusal must leave no font behind as well as give its reason.
        QVERIFY(!reading.font);
        QCOMPARE(reading.error, error);
    }

    void aMissingFileSaysSo()
    {
        const FontFileReading reading = readFontFile(QStringLiteral("/nonexistent/tiny.bdf"));
        QVERIFY(!reading.font);
        QCOMPARE(reading.error, QStringLiteral("soubor nelze přečíst: soubor neexistuje"));
    }
};

QTEST_GUILESS_MAIN(FontFileTest)
#include "fontfile_test.moc"
