#include "pattern/font8x8.h"

#include <QTest>

#include <set>

using namespace ledterm;

Q_DECLARE_METATYPE(ledterm::Glyph)

template <>
inline char *QTest::toString(const ledterm::Glyph &g)
{
    QStringList bytes;
    for (quint8 c : g.columns)
        bytes << QStringLiteral("0x%1").arg(c, 2, 16, QLatin1Char('0'));
    return qstrdup(qPrintable(QLatin1Char('{') + bytes.join(u", ") + QLatin1Char('}')));
}

namespace {

const QString czechLetters = QStringLiteral("áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");

} // namespace

class Font8x8Test : public QObject {
    Q_OBJECT
private slots:
    // Column bytes read off the font file by hand (rows 1..8 of each glyph, top first),
    // so that a mixed-up axis, a flipped bit order or a wrong trim shows.
    void knownGlyphs_data()
    {
        QTest::addColumn<uint>("character");
        QTest::addColumn<Glyph>("expected");
        QTest::newRow("H: the empty right column trimmed")
            << uint('H') << Glyph{{0x7f, 0x7f, 0x08, 0x08, 0x08, 0x7f, 0x7f}};
        QTest::newRow("!: trimmed on both sides") << uint('!') << Glyph{{0x06, 0x5f, 0x5f, 0x06}};
        QTest::newRow("ž: the caron in rows 1 and 2")
            << uint(U'ž') << Glyph{{0x49, 0x6b, 0x6a, 0x5a, 0x5b, 0x49}};
        QTest::newRow("Ů: the ring above the capital")
            << uint(U'Ů') << Glyph{{0x3c, 0x7c, 0x42, 0x45, 0x42, 0x7c, 0x3c}};
        QTest::newRow("space keeps its width") << uint(' ') << Glyph{{0, 0}};
        QTest::newRow("no-break space likewise") << uint(0xA0) << Glyph{{0, 0}};
    }
    void knownGlyphs()
    {
        QFETCH(uint, character);
        QFETCH(Glyph, expected);
        const std::optional<Glyph> glyph = glyphFor(char32_t(character));
        QVERIFY(glyph);
        QCOMPARE(*glyph, expected);
    }

    void everyNeededCharacterHasAGlyph()
    {
        QList<uint> needed = czechLetters.toUcs4();
        for (char32_t c = 0x21; c < 0x7F; ++c)
            needed << c;
        for (char32_t c : needed) {
            const std::optional<Glyph> glyph = glyphFor(c);
            const QByteArray name = QString::fromUcs4(&c, 1).toUtf8();
            QVERIFY2(glyph, name);
            QVERIFY2(glyph->width() >= 1 && glyph->width() <= 8, name);
            // Trimmed: ink in the first and the last column.
            QVERIFY2(glyph->columns.front() != 0 && glyph->columns.back() != 0, name);
        }
    }

    // Capitals and small letters with and without their marks are all different pictures.
    void czechLettersAreTheirOwn()
    {
        std::set<std::vector<quint8>> seen;
        const QList<uint> letters = (czechLetters + QStringLiteral("acdeinorstuyzACDEINORSTUYZ")).toUcs4();
        for (char32_t c : letters) {
            const std::optional<Glyph> glyph = glyphFor(c);
            QVERIFY(glyph);
            QVERIFY2(seen.insert(glyph->columns).second, QString::fromUcs4(&c, 1).toUtf8());
        }
    }

    void noGlyph_data()
    {
        QTest::addColumn<uint>("character");
        QTest::newRow("snowman") << uint(0x2603);
        QTest::newRow("outside the basic plane") << uint(0x1F600);
        QTest::newRow("NUL") << uint(0);
        QTest::newRow("line feed") << uint('\n');
        QTest::newRow("a C1 control") << uint(0x85);
        QTest::newRow("DEL") << uint(0x7F);
        // The font has one; the program shows its own box, since broken UTF-16 decodes to it.
        QTest::newRow("replacement character") << uint(0xFFFD);
        QTest::newRow("beyond Unicode") << uint(0x110000);
    }
    void noGlyph()
    {
        QFETCH(uint, character);
        QCOMPARE(glyphFor(char32_t(character)), std::nullopt);
    }

    // The box must not be mistaken for a character the font does draw.
    void boxIsNoCharacter()
    {
        const Glyph box = boxGlyph();
        QVERIFY(box.width() >= 3);
        for (char32_t c = 0x20; c < 0x10000; ++c)
            if (const std::optional<Glyph> glyph = glyphFor(c))
                QVERIFY2(*glyph != box, QString::fromUcs4(&c, 1).toUtf8());
    }
};

QTEST_GUILESS_MAIN(Font8x8Test)
#include "font8x8_test.moc"
