#include "pattern/scrolltext.h"

#include "pattern/font.h"

#include <QTest>

#include "patterntostring.h"

using namespace ledterm;

Q_DECLARE_METATYPE(ledterm::ScrollDirection)
Q_DECLARE_METATYPE(ledterm::FontChoice)

namespace {

// The text's columns as the font lays them side by side, gaps included.
std::vector<quint8> columnsOf(const QString &text, int gap)
{
    std::vector<quint8> columns;
    for (char32_t c : text.toUcs4()) {
        if (!columns.empty())
            columns.insert(columns.end(), size_t(gap), 0);
        const Glyph glyph = glyphFor(c).value_or(boxGlyph());
        columns.insert(columns.end(), glyph.columns.begin(), glyph.columns.end());
    }
    return columns;
}

// The first eight of the columns, dark where there are fewer.
Pattern firstEight(const std::vector<quint8> &columns)
{
    Pattern p{};
    std::copy_n(columns.begin(), std::min<size_t>(8, columns.size()), p.begin());
    return p;
}

const Pattern dark{};

} // namespace

class ScrollTextTest : public QObject {
    Q_OBJECT
private slots:
    // Right to left, the text's first column reaches the left edge in the eighth step;
    // the matrix then shows the text's first eight columns.
    void lettersAsTheyPass_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("gap");
        QTest::addColumn<Pattern>("eighth");
        // Read off the font file by hand: the caron, then the letter; the trimmed glyph,
        // then dark.
        QTest::newRow("ž, by hand") << QStringLiteral("ž") << 1 << Pattern{0x49, 0x6b, 0x6a, 0x5a, 0x5b, 0x49, 0, 0};
        QTest::newRow("ř") << QStringLiteral("ř") << 1 << firstEight(columnsOf(QStringLiteral("ř"), 1));
        QTest::newRow("Ů") << QStringLiteral("Ů") << 1 << firstEight(columnsOf(QStringLiteral("Ů"), 1));
        // Six columns of ž, one dark, the first of ř.
        QTest::newRow("žř, the gap between")
            << QStringLiteral("žř") << 1 << Pattern{0x49, 0x6b, 0x6a, 0x5a, 0x5b, 0x49, 0, glyphFor(U'ř')->columns[0]};
        QTest::newRow("!!, no gap") << QStringLiteral("!!") << 0
                                    << Pattern{0x06, 0x5f, 0x5f, 0x06, 0x06, 0x5f, 0x5f, 0x06};
        QTest::newRow("!!, a wide gap") << QStringLiteral("!!") << 3 << Pattern{0x06, 0x5f, 0x5f, 0x06, 0, 0, 0, 0x06};
        QTest::newRow("a box for a snowman") << QStringLiteral("☃") << 1 << firstEight(boxGlyph().columns);
    }
    void lettersAsTheyPass()
    {
        QFETCH(QString, text);
        QFETCH(int, gap);
        QFETCH(Pattern, eighth);
        const ScrollText scroll = makeScrollFrames(text, {100, ScrollDirection::RightToLeft, gap});
        QVERIFY(scroll.frames.size() > 7);
        QCOMPARE(scroll.frames[7].columns, eighth);
    }

    // Every step moves the picture by one column, the new column entering at one edge
    // only; the first frame shows the first column at its edge, the last is dark.
    void oneColumnAStep_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ScrollDirection>("direction");
        QTest::newRow("right to left") << QStringLiteral("Žluťoučký kůň") << ScrollDirection::RightToLeft;
        QTest::newRow("left to right") << QStringLiteral("Žluťoučký kůň") << ScrollDirection::LeftToRight;
    }
    void oneColumnAStep()
    {
        QFETCH(QString, text);
        QFETCH(ScrollDirection, direction);
        const bool leftward = direction == ScrollDirection::RightToLeft;
        const std::vector<quint8> columns = columnsOf(text, 1);
        const Frames frames = makeScrollFrames(text, {40, direction, 1}).frames;
        QCOMPARE(frames.size(), columns.size() + 8);

        Pattern previous = dark;
        for (size_t i = 0; i < frames.size(); ++i) {
            // The column that enters: the text's next one, or dark once it has all come.
            const size_t next = leftward ? i : columns.size() - 1 - i;
            const quint8 entering = i < columns.size() ? columns[next] : 0;
            Pattern expected = leftward ? shiftedLeft(previous) : shiftedRight(previous);
            expected[leftward ? 7 : 0] = entering;
            QCOMPARE(frames[i].columns, expected);
            QCOMPARE(frames[i].ms, 40);
            previous = frames[i].columns;
        }
        QCOMPARE(frames.back().columns, dark);
    }

    // Left to right shows the same pictures as right to left, in the opposite order.
    void directionReversesTheOrder()
    {
        const QString text = QStringLiteral("Ahoj, světe!");
        Frames leftward = makeScrollFrames(text, {100, ScrollDirection::RightToLeft, 1}).frames;
        Frames rightward = makeScrollFrames(text, {100, ScrollDirection::LeftToRight, 1}).frames;
        QCOMPARE(leftward.size(), rightward.size());
        // Both end dark; the lit ones between are each other's reverse.
        QCOMPARE(leftward.back().columns, dark);
        QCOMPARE(rightward.back().columns, dark);
        leftward.pop_back();
        rightward.pop_back();
        std::reverse(rightward.begin(), rightward.end());
        QCOMPARE(leftward, rightward);
    }

    void frameCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("count");
        // H is seven columns wide in the font; the matrix's eight follow.
        QTest::newRow("H") << QStringLiteral("H") << 1 << 7 + 8;
        QTest::newRow("HH") << QStringLiteral("HH") << 1 << 7 + 1 + 7 + 8;
        QTest::newRow("HH, gap 4") << QStringLiteral("HH") << 4 << 7 + 4 + 7 + 8;
        QTest::newRow("H H: the space is two columns") << QStringLiteral("H H") << 1 << 7 + 1 + 2 + 1 + 7 + 8;
        QTest::newRow("a space alone") << QStringLiteral(" ") << 1 << 2 + 8;
        QTest::newRow("negative gap counts as none") << QStringLiteral("HH") << -3 << 7 + 7 + 8;
        QTest::newRow("gap beyond the bound") << QStringLiteral("HH") << 100 << 7 + maxLetterGap + 7 + 8;
        const QString sentence = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy.");
        QTest::newRow("a sentence") << sentence << 1 << int(columnsOf(sentence, 1).size()) + 8;
        QTest::newRow("a sentence, gap 2") << sentence << 2 << int(columnsOf(sentence, 2).size()) + 8;
    }
    void frameCount()
    {
        QFETCH(QString, text);
        QFETCH(int, gap);
        QFETCH(int, count);
        QCOMPARE(int(makeScrollFrames(text, {100, ScrollDirection::RightToLeft, gap}).frames.size()), count);
    }

    // The text's width in columns, one dark column between letters, read off the fonts'
    // pictures letter by letter. Proportionally, in the 5x8 font: P ř 4, í l i š 3, the
    // space 2, ž 4, l 3, u ť o u č k ý 4, k ů ň 4; in the 8x8 font: P ř 7, í l i 4, š 5,
    // ž 6, l 4, u ť o u 7, č 6, k ý k ů ň 7. In whole cells every character is 8 or 5.
    void widthByFont_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FontChoice>("font");
        QTest::addColumn<int>("width");
        const QString horse = QStringLiteral("Příliš žluťoučký kůň");
        QTest::newRow("8x8 cells") << horse << FontChoice{Typeface::Wide, false} << 20 * 8 + 19;
        QTest::newRow("8x8 proportional")
            << horse << FontChoice{Typeface::Wide, true}
            << (7 + 7 + 4 + 4 + 4 + 5) + 2 + (6 + 4 + 7 + 7 + 7 + 7 + 6 + 7 + 7) + 2 + (7 + 7 + 7) + 19;
        QTest::newRow("5x8 cells") << horse << FontChoice{Typeface::Narrow, false} << 20 * 5 + 19;
        QTest::newRow("5x8 proportional")
            << horse << FontChoice{Typeface::Narrow, true}
            << (4 + 4 + 3 + 3 + 3 + 3) + 2 + (4 + 3 + 4 + 4 + 4 + 4 + 4 + 4 + 4) + 2 + (4 + 4 + 4) + 19;
        QTest::newRow("5x8 proportional, a missing character's box")
            << QStringLiteral("i☃i") << FontChoice{Typeface::Narrow, true} << 3 + 1 + 4 + 1 + 3;
        QTest::newRow("5x8 cells, the box in a cell")
            << QStringLiteral("i☃i") << FontChoice{Typeface::Narrow, false} << 5 + 1 + 5 + 1 + 5;
    }
    void widthByFont()
    {
        QFETCH(QString, text);
        QFETCH(FontChoice, font);
        QFETCH(int, width);
        ScrollOptions options;
        options.font = font;
        QCOMPARE(int(makeScrollFrames(text, options).frames.size()), width + 8);
    }

    // The point of the narrow font: more of a text on the matrix at once.
    void narrowProportionalIsNarrowest()
    {
        const QString horse = QStringLiteral("Příliš žluťoučký kůň");
        const auto frames = [&](Typeface face, bool proportional) {
            ScrollOptions options;
            options.font = {face, proportional};
            return makeScrollFrames(horse, options).frames.size();
        };
        const size_t narrowest = frames(Typeface::Narrow, true);
        QVERIFY(narrowest < frames(Typeface::Wide, true));
        QVERIFY(narrowest < frames(Typeface::Wide, false));
        QVERIFY(narrowest < frames(Typeface::Narrow, false));
        // On the matrix: the narrow font's eighth frame holds P and its gap whole, and the
        // start of ř; the 8x8 one's only P.
        ScrollOptions options;
        options.font = {Typeface::Narrow, true};
        const Pattern eighth = makeScrollFrames(horse, options).frames[7].columns;
        const std::vector<quint8> p = glyphFor(U'P', options.font)->columns;
        const std::vector<quint8> r = glyphFor(U'ř', options.font)->columns;
        QCOMPARE(eighth, (Pattern{p[0], p[1], p[2], p[3], 0, r[0], r[1], r[2]}));
    }

    // A character without a glyph is a box in its place and named once, in text order; a
    // character outside the basic plane is one character, not two halves.
    void missingCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("none") << QStringLiteral("Dobrý den") << QStringList{};
        QTest::newRow("a snowman") << QStringLiteral("a☃b") << QStringList{QStringLiteral("☃")};
        QTest::newRow("twice, and an emoji")
            << QStringLiteral("☃x😀☃") << QStringList{QStringLiteral("☃"), QStringLiteral("😀")};
        QTest::newRow("a tab") << QStringLiteral("a\tb") << QStringList{QStringLiteral("\t")};
        QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) << QStringList{QString(QChar(0xFFFD))};
    }
    void missingCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, missing);
        const ScrollText scroll = makeScrollFrames(text);
        QCOMPARE(scroll.missing, missing);

        // Each character's glyph, or the box, in turn.
        std::vector<quint8> columns;
        for (char32_t c : text.toUcs4()) {
            if (!columns.empty())
                columns.push_back(0);
            const Glyph glyph = glyphFor(c).value_or(boxGlyph());
            columns.insert(columns.end(), glyph.columns.begin(), glyph.columns.end());
        }
        QCOMPARE(scroll.frames.size(), columns.size() + 8);
        for (size_t i = 0; i < columns.size(); ++i)
            QCOMPARE(scroll.frames[i].columns[7], columns[i]);
    }

    // "ř" typed as r and a combining caron is the font's ř.
    void composedBeforeLookup()
    {
        const ScrollText decomposed = makeScrollFrames(QStringLiteral("r\u030C"));
        QCOMPARE(decomposed.missing, QStringList{});
        QCOMPARE(decomposed.frames, makeScrollFrames(QStringLiteral("ř")).frames);
    }

    void emptyTextHasNoFrames()
    {
        const ScrollText scroll = makeScrollFrames(QString());
        QCOMPARE(scroll.frames.size(), size_t(0));
        QCOMPARE(scroll.missing, QStringList{});
        QCOMPARE(scroll.truncated, false);
    }

    void lengthBound_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("truncated");
        QTest::newRow("at the bound") << maxScrollTextLength << false;
        QTest::newRow("one more") << maxScrollTextLength + 1 << true;
    }
    void lengthBound()
    {
        QFETCH(int, length);
        QFETCH(bool, truncated);
        // Letters outside the basic plane count as one character each, as the user sees them.
        QString text;
        for (int i = 0; i < length - 1; ++i)
            text += u'i';
        text += QStringLiteral("😀");
        const ScrollText scroll = makeScrollFrames(text);
        QCOMPARE(scroll.truncated, truncated);
        // Cut, the text loses its last character, the emoji, and no longer names it.
        QCOMPARE(scroll.missing.isEmpty(), truncated);
        const QString kept = truncated ? text.left(maxScrollTextLength) : text;
        QCOMPARE(scroll.frames.size(), columnsOf(kept, 1).size() + 8);
    }

    void stepTimeAtLeastOne()
    {
        for (const Frame &frame : makeScrollFrames(QStringLiteral("i"), {0, ScrollDirection::RightToLeft, 1}).frames)
            QCOMPARE(frame.ms, 1);
    }
};

QTEST_GUILESS_MAIN(ScrollTextTest)
#include "scrolltext_test.moc"
