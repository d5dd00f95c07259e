#include "pattern/scrolltext.h"

#include <QTest>

#include "patterntostring.h"

using namespace ledterm;

namespace {

// A picture drawn as its eight rows from the top, '#' lit, rows apart by '/'.
Pattern drawn(const char *rows)
{
    const QStringList lines = QString::fromLatin1(rows).split(u'/');
    Pattern p{};
    for (int r = 0; r < lines.size() && r < 8; ++r)
        for (int c = 0; c < lines[r].size() && c < 8; ++c)
            if (lines[r][c] == u'#')
                p[size_t(c)] |= quint8(1 << r);
    return p;
}

// One stretch of the film: a picture, how long it stays, and how many frames in a row show it.
struct Shot {
    const char *rows;
    int ms;
    int times = 1;
};

Frames film(std::initializer_list<Shot> shots)
{
    Frames out;
    for (const Shot &shot : shots)
        for (int i = 0; i < shot.times; ++i)
            out.push_back({drawn(shot.rows), shot.ms});
    return out;
}

const char *const dark = "......../......../......../......../......../......../......../........";
// The 8x8 font's glyphs, set proportionally: "!" four columns, "|" and "." two.
const char *const bang = "...##.../..####../..####../...##.../...##.../......../...##.../........";
const char *const bar = "...##.../...##.../...##.../...##.../...##.../...##.../...##.../........";
const char *const dot = "......../......../......../......../......../...##.../...##.../........";

ScrollOptions effect(TextEffect e, int stepMs, int holdMs, int blinks = 3,
                     ScrollDirection direction = ScrollDirection::RightToLeft)
{
    ScrollOptions options;
    options.effect = e;
    options.stepMs = stepMs;
    options.holdMs = holdMs;
    options.blinks = blinks;
    options.direction = direction;
    return options;
}

} // namespace

Q_DECLARE_METATYPE(ledterm::ScrollOptions)

class TextEffectsTest : public QObject {
    Q_OBJECT
private slots:
    // Each effect's frames, drawn out by hand, with their times.
    void framesAsDrawn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ScrollOptions>("options");
        QTest::addColumn<Frames>("frames");
        QTest::newRow("letters: each alone, centred, a dark step between")
            << QStringLiteral("!.") << effect(TextEffect::Letters, 50, 300)
            << film({{bang, 300}, {dark, 50}, {dot, 300}, {dark, 50}});
        QTest::newRow("blink twice") << QStringLiteral("|") << effect(TextEffect::Blink, 100, 200, 2)
                                     << film({{bar, 200}, {dark, 100}, {bar, 200}, {dark, 100}});
        // "!" and "|" with the gap take seven columns; the "." no longer fits beside them.
        QTest::newRow("blink a page at a time")
            << QStringLiteral("!|.") << effect(TextEffect::Blink, 40, 400, 1)
            << film({{".##..##./####.##./####.##./.##..##./.##..##./.....##./.##..##./........", 400},
                     {dark, 40},
                     {dot, 400},
                     {dark, 40}});
        // The bar stands in columns 4 and 5: the wipe reaches them at its fourth and fifth steps.
        QTest::newRow("wipe in, stand, wipe out")
            << QStringLiteral("|") << effect(TextEffect::Wipe, 10, 500)
            << film({{dark, 10, 3},
                     {"...#..../...#..../...#..../...#..../...#..../...#..../...#..../........", 10},
                     {bar, 10, 3},
                     {bar, 500},
                     {bar, 10, 3},
                     {"....#.../....#.../....#.../....#.../....#.../....#.../....#.../........", 10},
                     {dark, 10, 4}});
        QTest::newRow("stand at the start, then to the left")
            << QStringLiteral("|") << effect(TextEffect::PauseScroll, 20, 700)
            << film({{"##....../##....../##....../##....../##....../##....../##....../........", 700},
                     {"#......./#......./#......./#......./#......./#......./#......./........", 20},
                     {dark, 20}});
        // Up: the dot rises in from the bottom edge a row a step and leaves at the top.
        QTest::newRow("up") << QStringLiteral(".") << effect(TextEffect::Scroll, 30, 1000, 3, ScrollDirection::Up)
                            << film({{dark, 30, 5},
                                     {"......../......../......../......../......../......../......../...##...", 30},
                                     {"......../......../......../......../......../......../...##.../...##...", 30},
                                     {"......../......../......../......../......../...##.../...##.../........", 30},
                                     {"......../......../......../......../...##.../...##.../......../........", 30},
                                     {"......../......../......../...##.../...##.../......../......../........", 30},
                                     {"......../......../...##.../...##.../......../......../......../........", 30},
                                     {"......../...##.../...##.../......../......../......../......../........", 30},
                                     {"...##.../...##.../......../......../......../......../......../........", 30},
                                     {"...##.../......../......../......../......../......../......../........", 30},
                                     {dark, 30, 2}});
    }
    void framesAsDrawn()
    {
        QFETCH(QString, text);
        QFETCH(ScrollOptions, options);
        QFETCH(Frames, frames);
        const ScrollText made = makeScrollFrames(text, options);
        QCOMPARE(made.frames.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            QCOMPARE(made.frames[i].columns, frames[i].columns);
            QCOMPARE(made.frames[i].ms, frames[i].ms);
        }
    }

    // Down, the first letter comes first: whole in the eighth step, the second still above.
    void downBringsTheFirstLetterFirst()
    {
        const Frames frames = makeScrollFrames(QStringLiteral(".|"),
                                               effect(TextEffect::Scroll, 30, 1000, 3, ScrollDirection::Down))
                                  .frames;
        // Two letters of eight rows, a dark row between, eight dark rows to leave by.
        QCOMPARE(frames.size(), size_t(8 + 1 + 8 + 8));
        QCOMPARE(frames[0].columns, drawn(dark));
        QCOMPARE(frames[1].columns, drawn("...##.../......../......../......../......../......../......../........"));
        QCOMPARE(frames[7].columns, drawn(dot));
        QCOMPARE(frames[7 + 9].columns, drawn(bar));
        QCOMPARE(frames.back().columns, drawn(dark));
        // Each step the picture moves one row down.
        for (size_t i = 1; i < frames.size(); ++i)
            QCOMPARE(shiftedDown(frames[i - 1].columns), shiftedDown(shiftedUp(frames[i].columns)));
    }

    // What makes the text's frames is the same for each effect: no text, no frames; a
    // letter the font lacks is its box and named; times below 1 ms are 1 ms.
    void sharedRules()
    {
        for (const TextEffect e :
             {TextEffect::Scroll, TextEffect::Wipe, TextEffect::Blink, TextEffect::Letters, TextEffect::PauseScroll}) {
            const QByteArray name = textEffectName(e, ScrollDirection::RightToLeft).toLatin1();
            QVERIFY2(makeScrollFrames(QString(), effect(e, 10, 10)).frames.empty(), name);
            const ScrollText snowman = makeScrollFrames(QStringLiteral("☃"), effect(e, 0, 0, 0));
            QCOMPARE(snowman.missing, QStringList{QStringLiteral("☃")});
            QVERIFY2(!snowman.frames.empty(), name);
            QCOMPARE(snowman.frames.back().columns, Pattern{});
            for (const Frame &f : snowman.frames)
                QCOMPARE(f.ms, 1);
        }
        // Blinks are bounded: none is one, too many the most.
        QCOMPARE(makeScrollFrames(QStringLiteral("|"), effect(TextEffect::Blink, 10, 10, 0)).frames.size(), size_t(2));
        QCOMPARE(makeScrollFrames(QStringLiteral("|"), effect(TextEffect::Blink, 10, 10, 1000)).frames.size(),
                 size_t(2 * maxBlinks));
    }

    void names()
    {
        QCOMPARE(textEffectNames(), QStringLiteral("left, right, up, down, wipe, blink, letters, pause-left"));
        for (const QString &name : textEffectNames().split(QStringLiteral(", "))) {
            const auto named = textEffectNamed(name);
            QVERIFY(named);
            QCOMPARE(textEffectName(named->effect, named->direction), name);
        }
        QVERIFY(!textEffectNamed(u"sideways"));
    }
};

QTEST_GUILESS_MAIN(TextEffectsTest)
#include "texteffects_test.moc"
