/*
 * Checks glyphFor, boxGlyph and cellWidth for the two built-in typefaces, each set either
 * proportionally or in whole cells. A glyph is a list of column bytes, left to right, with the top
 * row in bit 0. The _data functions fill a table of fonts and characters, and the slot of the same
 * name without the suffix runs once for each row, fetching the columns by name. Exact bytes are
 * pinned for a few characters, while the other tests sweep many characters for rules such as
 * trimming, distinct pictures and no glyph at all.
 */
#include "pattern/font.h"

#include <QTest>

#include <set>

using namespace ledterm;

// The tables carry glyphs and font choices as values looked up by their metatype, and QFETCH asks
// for exactly the type that addColumn was given.
Q_DECLARE_METATYPE(ledterm::Glyph)
Q_DECLARE_METATYPE(ledterm::FontChoice)

template <> inline char *QTest::toString(const ledterm::Glyph &g)
{
    // A failed QCOMPARE prints this text for both sides, for instance {0x7e, 0x08, 0x08, 0x7e}.
    // Padding to two digits keeps 8 readable as 0x08.
    QStringList bytes;
    for (quint8 c : g.columns)
        bytes << QStringLiteral("0x%1").arg(c, 2, 16, QLatin1Char('0'));
    // QTest frees the returned text itself, so it needs its own heap copy: the buffer behind
    // qPrintable is gone when the statement ends.
    return qstrdup(qPrintable(QLatin1Char('{') + bytes.join(u", ") + QLatin1Char('}')));
}

namespace {

const QString czechLetters = QStringLiteral("áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");

// The second member is proportional: true trims a glyph to its inked columns, false keeps the
// blank ones up to the cell's width.
const FontChoice wide{Typeface::Wide, true};
const FontChoice wideCells{Typeface::Wide, false};
const FontChoice narrow{Typeface::Narrow, true};
const FontChoice narrowCells{Typeface::Narrow, false};

// Every font a running text can be set in, for the tests that hold for each.
void addEveryFont()
{
    // A test using these rows must fetch its font under this very name.
    QTest::addColumn<FontChoice>("font");
    QTest::newRow("8x8") << wide;
    QTest::newRow("8x8, whole cells") << wideCells;
    QTest::newRow("5x8") << narrow;
    QTest::newRow("5x8, whole cells") << narrowCells;
}

} // namespace

class FontTest : public QObject {
    Q_OBJECT
private slots:
    // Column bytes read off the font files by hand (rows 1..8 of each glyph, top first),
    // so that a mixed-up axis, a flipped bit order, a glyph set off its baseline or a
    // wrong trim shows.
    void knownGlyphs_data()
    {
        QTest::addColumn<FontChoice>("font");
        QTest::addColumn<uint>("character");
        QTest::addColumn<Glyph>("expected");
        // 0x7f is rows 1 to 7, an upright; 0x08 is row 4 alone, the crossbar.
        QTest::newRow("8x8 H: the empty right column trimmed")
            << wide << uint('H') << Glyph{{0x7f, 0x7f, 0x08, 0x08, 0x08, 0x7f, 0x7f}};
        QTest::newRow("8x8 H in its cell")
            << wideCells << uint('H') << Glyph{{0x7f, 0x7f, 0x08, 0x08, 0x08, 0x7f, 0x7f, 0}};
        QTest::newRow("8x8 !: trimmed on both sides") << wide << uint('!') << Glyph{{0x06, 0x5f, 0x5f, 0x06}};
        // The trimmed four columns sit between two blank ones on each side: 2 + 4 + 2 = 8.
        QTest::newRow("8x8 ! in its cell") << wideCells << uint('!') << Glyph{{0, 0, 0x06, 0x5f, 0x5f, 0x06, 0, 0}};
        QTest::newRow("8x8 ž: the caron in rows 1 and 2")
            << wide << uint(U'ž') << Glyph{{0x49, 0x6b, 0x6a, 0x5a, 0x5b, 0x49}};
        QTest::newRow("8x8 Ů: the ring above the capital")
            << wide << uint(U'Ů') << Glyph{{0x3c, 0x7c, 0x42, 0x45, 0x42, 0x7c, 0x3c}};
        // A space has no ink, so trimming by ink alone would leave it no width and run words
        // together; two blank columns remain.
        QTest::newRow("8x8 space keeps its width") << wide << uint(' ') << Glyph{{0, 0}};
        // The parentheses matter: they make eight zero columns, where braces would make two
        // columns, 8 and 0.
        QTest::newRow("8x8 space, a whole cell") << wideCells << uint(' ') << Glyph{std::vector<quint8>(8, 0)};
        QTest::newRow("8x8 no-break space likewise") << wide << uint(0xA0) << Glyph{{0, 0}};
        QTest::newRow("5x8 H: capitals in rows 2 to 7") << narrow << uint('H') << Glyph{{0x7e, 0x08, 0x08, 0x7e}};
        QTest::newRow("5x8 H in its cell") << narrowCells << uint('H') << Glyph{{0x7e, 0x08, 0x08, 0x7e, 0}};
        // 0x5e sets bits 1 to 4 and 6: the stroke in rows 2 to 5, a gap in row 6 and the dot in
        // row 7.
        QTest::newRow("5x8 !: one column") << narrow << uint('!') << Glyph{{0x5e}};
        QTest::newRow("5x8 ! in its cell") << narrowCells << uint('!') << Glyph{{0, 0, 0x5e, 0, 0}};
        QTest::newRow("5x8 ž: the caron in rows 1 and 2") << narrow << uint(U'ž') << Glyph{{0x49, 0x6a, 0x5a, 0x49}};
        // The ring takes row 2 of columns 2 and 4 (bit 1 in 0x42 and 0x7a) and rows 1 and 3 of
        // column 3 (bits 0 and 2 in 0x45).
        QTest::newRow("5x8 ů: the ring on top") << narrow << uint(U'ů') << Glyph{{0x38, 0x42, 0x45, 0x7a}};
        QTest::newRow("5x8 space keeps its width") << narrow << uint(' ') << Glyph{{0, 0}};
        QTest::newRow("5x8 space, a whole cell") << narrowCells << uint(' ') << Glyph{std::vector<quint8>(5, 0)};
    }
    void knownGlyphs()
    {
        QFETCH(FontChoice, font);
        QFETCH(uint, character);
        QFETCH(Glyph, expected);
        const std::optional<Glyph> glyph = glyphFor(char32_t(character), font);
        QVERIFY(glyph);
        QCOMPARE(*glyph, expected);
    }

    void everyNeededCharacterHasAGlyph_data() { addEveryFont(); }
    void everyNeededCharacterHasAGlyph()
    {
        QFETCH(FontChoice, font);
        QList<uint> needed = czechLetters.toUcs4();
        // Printable ASCII from ! to ~. The space is left out because it has no ink and would fail
        // the trimming check below.
        for (char32_t c = 0x21; c < 0x7F; ++c)
            needed << c;
        for (char32_t c : needed) {
            const std::optional<Glyph> glyph = glyphFor(c, font);
            const QByteArray name = QString::fromUcs4(&c, 1).toUtf8();
            QVERIFY2(glyph, name);
            if (font.proportional) {
                // The width comes first: a failed check leaves the function, so front() and back()
                // are not reached on an empty glyph.
                QVERIFY2(glyph->width() >= 1 && glyph->width() <= cellWidth(font.face), name);
                // Trimmed: ink in the first and the last column.
                QVERIFY2(glyph->columns.front() != 0 && glyph->columns.back() != 0, name);
            } else {
                // Blank outer columns are right here, so only the width is held to the cell.
                QVERIFY2(glyph->width() == cellWidth(font.face), name);
            }
        }
    }

    void cellWidths()
    {
        // Plain numbers, since the other tests measure glyphs against cellWidth itself and could
        // agree with a wrong one.
        QCOMPARE(cellWidth(Typeface::Wide), 8);
        QCOMPARE(cellWidth(Typeface::Narrow), 5);
    }

    // Capitals and small letters with and without their marks are all different pictures.
    void czechLettersAreTheirOwn_data() { addEveryFont(); }
    void czechLettersAreTheirOwn()
    {
        QFETCH(FontChoice, font);
        std::set<std::vector<quint8>> seen;
        // The 26 plain letters are the bases of the 30 marked ones, so a mark lost in a glyph
        // makes it equal its base, and insert then reports a duplicate.
        const QList<uint> letters = (czechLetters + QStringLiteral("acdeinorstuyzACDEINORSTUYZ")).toUcs4();
        for (char32_t c : letters) {
            const std::optional<Glyph> glyph = glyphFor(c, font);
            QVERIFY(glyph);
            QVERIFY2(seen.insert(glyph->columns).second, QString::fromUcs4(&c, 1).toUtf8());
        }
    }

    void noGlyph_data()
    {
        QTest::addColumn<FontChoice>("font");
        QTest::addColumn<uint>("character");
        for (const auto &[name, font] :
             {std::pair{"8x8", wide}, std::pair{"5x8", narrow}, std::pair{"5x8 cells", narrowCells}}) {
            // The return type is spelled out so that the row comes back by reference and the
            // values streamed in reach the table; plain deduction would try to return a copy.
            const auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s, %s", name, what); };
            row("snowman") << font << uint(0x2603);
            // Above 16 bits: a lookup that cut the value short would search for 0xF600 instead.
            row("outside the basic plane") << font << uint(0x1F600);
            row("NUL") << font << uint(0);
            row("line feed") << font << uint('\n');
            row("a C1 control") << font << uint(0x85);
            row("DEL") << font << uint(0x7F);
            // The fonts have one; the program shows its own box, since broken UTF-16
            // decodes to it.
            row("replacement character") << font << uint(0xFFFD);
            // One past the last code point, 0x10FFFF.
            row("beyond Unicode") << font << uint(0x110000);
        }
    }
    void noGlyph()
    {
        QFETCH(FontChoice, font);
        QFETCH(uint, character);
        QCOMPARE(glyphFor(char32_t(character), font), std::nullopt);
    }

    // The box must not be mistaken for a character the font does draw.
    void boxIsNoCharacter_data() { addEveryFont(); }
    void boxIsNoCharacter()
    {
        QFETCH(FontChoice, font);
        const Glyph box = boxGlyph(font);
        QVERIFY(box.width() >= 3);
        // Holds both ways: in whole cells the box fills the cell exactly, and in a proportional
        // font its width must differ from the cell's.
        QCOMPARE(box.width() == cellWidth(font.face), !font.proportional);
        for (char32_t c = 0x20; c < 0x10000; ++c)
            if (const std::optional<Glyph> glyph = glyphFor(c, font))
                QVERIFY2(*glyph != box, QString::fromUcs4(&c, 1).toUtf8());
    }
};

QTEST_GUILESS_MAIN(FontTest)
#include "font_test.moc"
