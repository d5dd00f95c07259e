/*
 * Checks the whole-pattern transforms, the text forms in which a pattern is copied, and the reader
 * that turns text back into a pattern. Input and expected results of the transforms are drawn as
 * eight strings of '#' and '.', which drawn() packs into bytes and picture() unpacks again. Bytes
 * given as numbers hold one column each, with row 1 in bit 0. The copied forms are first compared
 * as exact text, then fed through readPattern(), whose result carries either a pattern or an error
 * message. The slots share only the constants letterF and heart, so they do not depend on each
 * other's order.
 */
#include "pattern/patternops.h"

#include <QTest>

#include "patterntostring.h"

using namespace ledterm;

namespace {

// A pattern as it looks on the grid, row 1 first: '#' a lit LED.
Pattern drawn(const QStringList &rows)
{
    // The braces zero all columns, which the OR below needs. Both loops run to 8 whatever the
    // picture's size, so it must have eight rows of eight characters.
    Pattern p{};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (rows[r][c] == u'#')
                p[size_t(c)] |= quint8(1 << r);
    return p;
}

QStringList picture(const Pattern &p)
{
    QStringList rows;
    for (int r = 0; r < 8; ++r) {
        QString row;
        for (int c = 0; c < 8; ++c)
            row += (p[size_t(c)] >> r) & 1 ? u'#' : u'.';
        rows << row;
    }
    return rows;
}

// No symmetry, and lit LEDs on every edge, so that a mixed-up axis or a lost edge shows.
const QStringList letterF = {"#######.", "#.......", "#.......", "#####...",
                             "#.......", "#.......", "#......#", "##......"};
const Pattern heart = {14, 31, 63, 126, 126, 63, 31, 14};

using Op = Pattern (*)(const Pattern &);

} // namespace

// Lets a function pointer travel through the test table as a QVariant. The macro specialises a Qt
// template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Op)

class PatternOpsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: this one fills the table, then transforms() runs once for each
    // row of it.
    void transforms_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<QStringList>("expected");
        // The cast gives the cell exactly the type declared for the "op" column, which QFETCH also
        // asks for; the bare function name would be deduced as a function type instead.
        QTest::newRow("invert") << Op(inverted) << QStringList{".......#", ".#######", ".#######", ".....###",
                                                               ".#######", ".#######", ".######.", "..######"};
        QTest::newRow("up: row 1 is lost, row 8 dark")
            << Op(shiftedUp) << QStringList{"#.......", "#.......", "#####...", "#.......",
                                            "#.......", "#......#", "##......", "........"};
        QTest::newRow("down: row 8 is lost, row 1 dark")
            << Op(shiftedDown) << QStringList{"........", "#######.", "#.......", "#.......",
                                              "#####...", "#.......", "#.......", "#......#"};
        QTest::newRow("left: column 1 is lost")
            << Op(shiftedLeft) << QStringList{"######..", "........", "........", "####....",
                                              "........", "........", "......#.", "#......."};
        QTest::newRow("right: column 8 is lost")
            << Op(shiftedRight) << QStringList{".#######", ".#......", ".#......", ".#####..",
                                               ".#......", ".#......", ".#......", ".##....."};
        // The new top row is the old column 1 read from the bottom up, here all lit. The second is
        // the old column 2, lit in rows 8, 4 and 1, hence "#...#..#". A turn the other way would
        // give a different picture.
        QTest::newRow("quarter turn clockwise")
            << Op(rotatedClockwise) << QStringList{"########", "#...#..#", "....#..#", "....#..#",
                                                   "....#..#", ".......#", ".......#", ".#......"};
        QTest::newRow("mirror horizontally: left and right")
            << Op(mirroredHorizontally) << QStringList{".#######", ".......#", ".......#", "...#####",
                                                       ".......#", ".......#", "#......#", "......##"};
        QTest::newRow("mirror vertically: top and bottom")
            << Op(mirroredVertically) << QStringList{"##......", "#......#", "#.......", "#.......",
                                                     "#####...", "#.......", "#.......", "#######."};
    }
    void transforms()
    {
        QFETCH(Op, op);
        QFETCH(QStringList, expected);
        // Comparing rows of text instead of column bytes lets a failure point at the row that
        // differs.
        QCOMPARE(picture(op(drawn(letterF))), expected);
    }

    // Four quarter turns, two mirrors of a kind, two inversions: back where it started.
    void transformsThatUndoThemselves()
    {
        // These round trips cannot tell a wrong direction, since four turns the other way also end
        // at the start; the drawn pictures in transforms() settle that. Shifts have no place here
        // because they lose an edge.
        const Pattern f = drawn(letterF);
        QCOMPARE(rotatedClockwise(rotatedClockwise(rotatedClockwise(rotatedClockwise(f)))), f);
        QCOMPARE(mirroredHorizontally(mirroredHorizontally(f)), f);
        QCOMPARE(mirroredVertically(mirroredVertically(f)), f);
        QCOMPARE(inverted(inverted(f)), f);
        // Two quarter turns are both mirrors.
        QCOMPARE(rotatedClockwise(rotatedClockwise(f)), mirroredVertically(mirroredHorizontally(f)));
    }

    void clipboardForms()
    {
        QCOMPARE(asNumbers(heart), QStringLiteral("14, 31, 63, 126, 126, 63, 31, 14"));
        // Each byte has two upper-case digits, so 14 is written 0x0E and not 0xE.
        QCOMPARE(asHex(heart), QStringLiteral("0x0E, 0x1F, 0x3F, 0x7E, 0x7E, 0x3F, 0x1F, 0x0E"));
        QCOMPARE(asPicaxe(heart), QStringLiteral("EEPROM 0, (14, 31, 63, 126, 126, 63, 31, 14)"));
        // The values include both ends of the range and single bits at either end of a byte. In
        // the binary comments bit 7 comes first, so 1 gives 00000001 and the top row is the
        // rightmost digit.
        QCOMPARE(asCArray({0, 1, 128, 255, 0x0E, 0xA5, 0x10, 0x7F}),
                 QStringLiteral("// Prvek c je sloupec c + 1, bit r - 1 je řádek r (bit 0 je řádek 1 nahoře).\n"
                                "const uint8_t obrazec[8] = {\n"
                                "    0x00, // sloupec 1: 00000000\n"
                                "    0x01, // sloupec 2: 00000001\n"
                                "    0x80, // sloupec 3: 10000000\n"
                                "    0xFF, // sloupec 4: 11111111\n"
                                "    0x0E, // sloupec 5: 00001110\n"
                                "    0xA5, // sloupec 6: 10100101\n"
                                "    0x10, // sloupec 7: 00010000\n"
                                "    0x7F, // sloupec 8: 01111111\n"
                                "};\n"));
    }

    // What is copied in any form reads back as the same pattern.
    void everyFormReadsBack_data()
    {
        QTest::addColumn<Pattern>("pattern");
        QTest::newRow("heart") << heart;
        QTest::newRow("letter F") << drawn(letterF);
        QTest::newRow("dark") << Pattern{};
        QTest::newRow("all lit, edges of the range") << Pattern{255, 255, 255, 255, 255, 255, 255, 255};
    }
    void everyFormReadsBack()
    {
        QFETCH(Pattern, pattern);
        for (QString (*form)(const Pattern &) : {asNumbers, asHex, asCArray, asPicaxe}) {
            // The C array is the hardest form to read back: its comments and its size [8] contain
            // digits that must not be counted as columns. In the PICAXE form the same goes for the
            // address 0.
            const PatternReading reading = readPattern(form(pattern));
            // A failed check leaves the slot at once, so the dereference below is reached only
            // when there is a pattern.
            QVERIFY2(reading.pattern, qPrintable(form(pattern) + " -> " + reading.error));
            QCOMPARE(*reading.pattern, pattern);
        }
    }

    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Pattern>("expected");
        const Pattern oneToEight = {1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("no spaces") << "1,2,3,4,5,6,7,8" << oneToEight;
        QTest::newRow("spaces and lines") << " 1 2\n3\t4 5 6 7 8\n" << oneToEight;
        // Semicolons merely separate numbers here, and the full stop after 8 belongs to the
        // sentence, not to a decimal fraction.
        QTest::newRow("words around") << "sloupce: 1; 2; 3; 4; 5; 6; 7; 8. Hotovo" << oneToEight;
        // In order these are 14, 31, 63, 126, 126, 63, 31 and 14. Both cases of the hexadecimal
        // prefix are accepted, and binary numbers may have fewer than eight digits.
        QTest::newRow("every number form") << "$0E %00011111 0b111111 B1111110 126 0x3f 0X1F 14" << heart;
        QTest::newRow("comment lines") << "# 9 10 11\n  # also 12\n1, 2, 3, 4, 5, 6, 7, 8" << oneToEight;
        // Only 1 to 8 count. The 8 in brackets, the digits in the names and the 3, 9 and 10 in
        // comments would each spoil the count of eight.
        QTest::newRow("C comments and the array's size")
            << "/* 3 */ static const uint8_t a[8] = { 1, 2, /* 9 */ 3, 4, // 10\n 5, 6, 7, 8 };" << oneToEight;
        QTest::newRow("PICAXE address not a column") << "EEPROM 16, (1, 2, 3, 4, 5, 6, 7, 8) ; 9" << oneToEight;
        // A prefix without digits is no number, and B12 is no binary one because of its 2. None of
        // these may raise an error either.
        QTest::newRow("words with digits are words") << "8x8 uint8_t 3D B12 0b $ %: 1 2 3 4 5 6 7 8" << oneToEight;
        QTest::newRow("Windows line ends") << "# x\r\n1,2,3,4,5,6,7,8\r\n" << oneToEight;
    }
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(Pattern, expected);
        const PatternReading reading = readPattern(text);
        QVERIFY2(reading.pattern, qPrintable(reading.error));
        QCOMPARE(*reading.pattern, expected);
        QCOMPARE(reading.error, QString());
    }

    void readingErrorsSayWhy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << ""
                               << "text neobsahuje žádné číslo";
        QTest::newRow("only words") << "ahoj světe"
                                    << "text neobsahuje žádné číslo";
        QTest::newRow("only comments") << "# 1 2 3 4 5 6 7 8"
                                       << "text neobsahuje žádné číslo";
        QTest::newRow("seven") << "1 2 3 4 5 6 7"
                               << "obrazec potřebuje 8 čísel, text jich má 7";
        QTest::newRow("nine") << "1 2 3 4 5 6 7 8 9"
                              << "obrazec potřebuje 8 čísel, text jich má 9";
        // The counterpart of the PICAXE case in reading_data(): without parentheses nothing sets
        // the address apart, so it is counted and makes nine.
        QTest::newRow("PICAXE with the address outside") << "EEPROM 0, 1, 2, 3, 4, 5, 6, 7, 8"
                                                         << "obrazec potřebuje 8 čísel, text jich má 9";
        QTest::newRow("256") << "1 2 3 4 5 6 7 256"
                             << "číslo 256 je větší než 255";
        // The message quotes the number as it was typed, not its decimal value 256.
        QTest::newRow("hex beyond a byte") << "0x100 2 3 4 5 6 7 8"
                                           << "číslo 0x100 je větší než 255";
        // A value too big for a 64-bit integer must still be reported as too large, neither
        // wrapped round nor skipped.
        QTest::newRow("beyond 64 bits") << "99999999999999999999999 2 3 4 5 6 7 8"
                                        << "číslo 99999999999999999999999 je větší než 255";
        QTest::newRow("negative") << "1 2 3 -4 5 6 7 8"
                                  << "záporné číslo -4";
        // With 4.5 taken as one number the count is eight, so the fraction itself has to be the
        // complaint.
        QTest::newRow("not whole") << "1 2 3 4.5 6 7 8 9"
                                   << "4.5 není celé číslo";
        // Eight good numbers are not enough: an opened brace must be closed, so a partly copied
        // array is refused.
        QTest::newRow("brace not closed") << "{1, 2, 3, 4, 5, 6, 7, 8"
                                          << "chybí uzavírací }";
        QTest::newRow("parenthesis not closed") << "EEPROM 0, (1, 2, 3, 4, 5, 6, 7, 8"
                                                << "chybí uzavírací )";
    }
    void readingErrorsSayWhy()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const PatternReading reading = readPattern(text);
        // A failure leaves the pattern empty as well as setting the message, so callers can test
        // the pattern alone.
        QVERIFY(!reading.pattern);
        QCOMPARE(reading.error, error);
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The include after it brings in
// the moc output that Q_OBJECT requires for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(PatternOpsTest)
#include "patternops_test.moc"
