/*
 * Drives an animation strip through short word scripts and compares the outcome with what each row
 * of a table expects. One helper runs the script and gives back a letter per operation, another
 * prints the markers with the selected one in brackets, so a wrong order, a wrong selection and a
 * wrong refusal each show as differing text. Frame times don't appear in that text, so the tests
 * that care about them compare the frames themselves. The later tests cover the limits on time and
 * length, and changes taken between two copies of a strip, then applied and reverted.
 */
#include "pattern/animation.h"

#include <QTest>

#include <climits>

using namespace ledterm;

namespace {

// A frame told apart by its first column byte.
Pattern marked(int marker)
{
    // Marker 0 gives the same picture as the dark frame a new strip starts with, which is why the
    // expected strips contain a "0" that no script added. The cast keeps markers distinct only
    // from 0 to 255.
    return Pattern{quint8(marker), 0, 0, 0, 0, 0, 0, 0};
}

// Runs "add N", "dup", "del", "left", "right", "sel N", "set N" (the selected frame's
// pattern), "ms N" (its time), "all N" (N frames marked 1 to N) and tells what each
// returned, 't' or 'f'.
QString run(Animation &a, const QStringList &ops)
{
    QString results;
    for (const QString &op : ops) {
        const QStringList w = op.split(u' ');
        // An operation without a number gets 0, and so does one whose number can't be read.
        const int n = w.size() > 1 ? w[1].toInt() : 0;
        // Stays true for "set" and "ms", whose calls give no result here, so they always count as
        // 't'.
        bool ok = true;
        // The time follows the marker: "add 7" makes a frame of 107 ms, while the frames of "all"
        // have 100 ms each.
        if (w[0] == u"add")
            ok = a.add(marked(n), 100 + n);
        else if (w[0] == u"dup")
            ok = a.duplicate();
        else if (w[0] == u"del")
            ok = a.remove();
        else if (w[0] == u"left")
            ok = a.moveLeft();
        else if (w[0] == u"right")
            ok = a.moveRight();
        else if (w[0] == u"sel")
            ok = a.select(n);
        else if (w[0] == u"set")
            a.setPattern(marked(n));
        else if (w[0] == u"ms")
            a.setMs(n);
        else if (w[0] == u"all") {
            Frames frames;
            for (int i = 1; i <= n; ++i)
                frames.push_back({marked(i), 100});
            ok = a.replaceAll(frames);
        } else
            qFatal("unknown op %s", qPrintable(op));
        results += ok ? u't' : u'f';
    }
    return results;
}

// The strip as its markers, the selected one in brackets: "0 [3] 1".
QString strip(const Animation &a)
{
    QStringList parts;
    for (int i = 0; i < a.size(); ++i) {
        const QString m = QString::number(a.frames()[size_t(i)].columns[0]);
        parts << (i == a.selected() ? u'[' + m + u']' : m);
    }
    return parts.join(u' ');
}

// The time goes in as given, not limited, so the same helper builds both the out-of-range input
// and the expected frames.
Frames framesOf(int count, int ms)
{
    return Frames(size_t(count), Frame{Pattern{}, ms});
}

} // namespace

class AnimationTest : public QObject {
    Q_OBJECT
private slots:
    void aNewStripHoldsOneDarkFrame()
    {
        const Animation a;
        QCOMPARE(a.size(), 1);
        QCOMPARE(a.selected(), 0);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(a.current(), (Frame{Pattern{}, frameDefaultMs}));
    }

    void editing_data()
    {
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("expected");
        // The strip goes [0], 0 [1], 0 1 [2], then [0] 1 2 after the selection, so the 3 lands at
        // index 1.
        QTest::newRow("add goes after the selected frame and selects the new one")
            << QStringList{"add 1", "add 2", "sel 0", "add 3"} << "tttt"
            << "0 [3] 1 2";
        QTest::newRow("duplicate copies the selected frame right after it")
            << QStringList{"add 1", "add 2", "sel 1", "set 7", "dup"} << "ttttt"
            << "0 7 [7] 2";
        // The selected index stays 1, where frame 2 has moved up; only when the last frame goes,
        // as in the next row, must the index drop by one.
        QTest::newRow("delete selects the frame that took the place")
            << QStringList{"add 1", "add 2", "sel 1", "del"} << "tttt"
            << "0 [2]";
        QTest::newRow("delete of the last frame selects the new last") << QStringList{"add 1", "add 2", "del"} << "ttt"
                                                                       << "0 [1]";
        QTest::newRow("the only frame stays") << QStringList{"del"} << "f"
                                              << "[0]";
        QTest::newRow("delete down to one, then no further") << QStringList{"add 1", "sel 0", "del", "del"} << "tttf"
                                                             << "[1]";
        QTest::newRow("move left walks to the start and stops")
            << QStringList{"add 1", "add 2", "left", "left", "left"} << "ttttf"
            << "[2] 0 1";
        QTest::newRow("move right walks to the end and stops")
            << QStringList{"add 1", "add 2", "sel 0", "right", "right", "right"} << "tttttf"
            << "1 2 [0]";
        QTest::newRow("a single frame moves nowhere") << QStringList{"left", "right"} << "ff"
                                                      << "[0]";
        // Three frames make 0 to 2 the valid indexes, so 3 and -1 are the nearest ones outside.
        QTest::newRow("select outside the strip keeps the selection")
            << QStringList{"add 1", "add 2", "sel 0", "sel 3", "sel -1"} << "tttff"
            << "[0] 1 2";
        QTest::newRow("set changes only the selected frame")
            << QStringList{"add 1", "add 2", "sel 1", "set 9"} << "tttt"
            << "0 [9] 2";
    }
    void editing()
    {
        QFETCH(QStringList, ops);
        QFETCH(QString, results);
        QFETCH(QString, expected);
        Animation a;
        QCOMPARE(run(a, ops), results);
        QCOMPARE(strip(a), expected);
    }

    void theTimeTravelsWithTheFrame()
    {
        Animation a;
        a.setMs(700);
        QVERIFY(a.add(marked(1), 300));
        QVERIFY(a.duplicate());
        // The duplicate at index 2 swaps with its equal at index 1, so only the selection moves;
        // the next step takes it past the 700 ms frame to the start.
        QVERIFY(a.moveLeft());
        QVERIFY(a.moveLeft());
        QCOMPARE(a.frames(), (Frames{{marked(1), 300}, {Pattern{}, 700}, {marked(1), 300}}));
        QCOMPARE(a.selected(), 0);
    }

    void timesAreBrought_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("kept");
        QTest::newRow("shortest") << frameMinMs << frameMinMs;
        QTest::newRow("below the shortest") << frameMinMs - 1 << frameMinMs;
        QTest::newRow("zero") << 0 << frameMinMs;
        QTest::newRow("negative") << INT_MIN << frameMinMs;
        QTest::newRow("inside") << 1234 << 1234;
        QTest::newRow("longest") << frameMaxMs << frameMaxMs;
        QTest::newRow("above the longest") << frameMaxMs + 1 << frameMaxMs;
        QTest::newRow("huge") << INT_MAX << frameMaxMs;
    }
    void timesAreBrought()
    {
        QFETCH(int, given);
        QFETCH(int, kept);
        Animation a;
        a.setMs(given);
        QCOMPARE(a.current().ms, kept);
        // The new frame becomes the selected one, so current() reads the time that add() kept, not
        // the one set before.
        QVERIFY(a.add(Pattern{}, given));
        QCOMPARE(a.current().ms, kept);
        QVERIFY(a.replaceAll(framesOf(2, given)));
        QCOMPARE(a.frames(), framesOf(2, kept));
    }

    void aFullStripTakesNoMore()
    {
        Animation a;
        // One frame short of the limit, so the next add is the last that fits; it lands at index 1
        // because replaceAll selected index 0.
        QVERIFY(a.replaceAll(framesOf(animationMaxFrames - 1, 100)));
        QVERIFY(a.add(marked(1), 100));
        QCOMPARE(a.size(), animationMaxFrames);
        QCOMPARE(a.selected(), 1);
        QVERIFY(!a.add(marked(2), 100));
        QVERIFY(!a.duplicate());
        QCOMPARE(a.size(), animationMaxFrames);
        QCOMPARE(a.selected(), 1);
        QCOMPARE(a.current(), (Frame{marked(1), 100}));
        // Removing one frame makes room for exactly one more.
        QVERIFY(a.remove());
        QVERIFY(a.duplicate());
        QCOMPARE(a.size(), animationMaxFrames);
    }

    void replaceAllSelectsTheFirstFrame()
    {
        Animation a;
        QVERIFY(a.add(marked(1), 100));
        const Frames frames{{marked(5), 50}, {marked(6), 60}, {marked(7), 70}};
        QVERIFY(a.replaceAll(frames));
        QCOMPARE(a.frames(), frames);
        QCOMPARE(a.selected(), 0);
    }

    // A change holds the frames an edit touched and no others, and takes the strip from
    // before to after and back, the selection with it.
    void aChangeHoldsWhatItTouched_data()
    {
        // "at" is the index of the first frame that differs, "before" and "after" the number of
        // frames held from each side. When no frame differs, "at" is the strip's length.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QStringList>("edit");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        const QStringList five{"all 5", "sel 2"};
        QTest::newRow("a time") << five << QStringList{"ms 300"} << 2 << 1 << 1;
        QTest::newRow("a picture") << five << QStringList{"set 9"} << 2 << 1 << 1;
        QTest::newRow("a time set as it was") << five << QStringList{"ms 100"} << 5 << 0 << 0;
        QTest::newRow("an added frame") << five << QStringList{"add 7"} << 3 << 0 << 1;
        // 1 2 3 4 5 becomes 1 2 3 3 4 5: the first three frames match, so the copy at index 3
        // counts as the new one.
        QTest::newRow("a duplicate beside its original") << five << QStringList{"dup"} << 3 << 0 << 1;
        QTest::newRow("a duplicate of a dark frame among dark ones")
            << QStringList{"add 0", "add 0"} << QStringList{"dup"} << 3 << 0 << 1;
        QTest::newRow("the first frame deleted") << QStringList{"all 5", "sel 0"} << QStringList{"del"} << 0 << 1 << 0;
        QTest::newRow("the last frame deleted") << QStringList{"all 5", "sel 4"} << QStringList{"del"} << 4 << 1 << 0;
        // 1 2 3 4 5 becomes 1 2 4 3 5, so both swapped frames are held, from index 2.
        QTest::newRow("a move") << five << QStringList{"right"} << 2 << 2 << 2;
        QTest::newRow("a selection only") << five << QStringList{"sel 4"} << 5 << 0 << 0;
        QTest::newRow("every frame, fewer, the first ones kept") << five << QStringList{"all 3"} << 3 << 2 << 0;
        // 8 2 3 4 9 becomes 1 2 3: neither end matches, so everything is held, even 2 and 3, which
        // stay in place.
        QTest::newRow("every frame, none kept")
            << QStringList{"all 5", "sel 4", "set 9", "sel 0", "set 8"} << QStringList{"all 3"} << 0 << 5 << 3;
        QTest::newRow("every frame, the first ones kept") << five << QStringList{"all 7"} << 5 << 0 << 2;
    }
    void aChangeHoldsWhatItTouched()
    {
        QFETCH(QStringList, setup);
        QFETCH(QStringList, edit);
        QFETCH(int, at);
        QFETCH(int, before);
        QFETCH(int, after);
        Animation a;
        run(a, setup);
        // A copy, so the edit below leaves it as the state before.
        const Animation start = a;
        run(a, edit);
        const Animation end = a;
        const StripChange change = changeBetween(start, end);
        QCOMPARE(change.at, at);
        QCOMPARE(int(change.before.size()), before);
        QCOMPARE(int(change.after.size()), after);

        Animation redone = start;
        redone.apply(change);
        // Compares the selection too, which the frames alone would miss; it is all that the "a
        // selection only" row changes.
        QCOMPARE(strip(redone), strip(end));
        QCOMPARE(redone.frames(), end.frames());
        Animation undone = end;
        undone.revert(change);
        QCOMPARE(strip(undone), strip(start));
        QCOMPARE(undone.frames(), start.frames());
    }

    void replaceAllRefusesAndKeeps_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("no frame") << 0;
        QTest::newRow("one frame too many") << animationMaxFrames + 1;
    }
    void replaceAllRefusesAndKeeps()
    {
        QFETCH(int, count);
        Animation a;
        QVERIFY(a.add(marked(1), 100));
        const Frames before = a.frames();
        QVERIFY(!a.replaceAll(framesOf(count, 100)));
        QCOMPARE(a.frames(), before);
        // Index 1 shows that the refusal didn't select the first frame, as a successful replaceAll
        // does.
        QCOMPARE(a.selected(), 1);
    }
};

// Makes a main() without a GUI application. The .moc include must follow the class, since its
// Q_OBJECT stands in a .cpp file.
QTEST_GUILESS_MAIN(AnimationTest)
#include "animation_test.moc"
