/*
 * Checks the text form of an animation in both directions: what is written for given frames, and
 * what the reader accepts or refuses. Two tables feed the reader, one with spellings that must
 * give the same frames, one with faulty texts and their exact Czech messages. A reading holds
 * either frames or an error, and the slots check that the frames are there before they dereference
 * them. Written text is also read back, which ties the two directions together.
 */
#include "pattern/animationfile.h"

#include "pattern/animation.h"

#include <QRandomGenerator>
#include <QTest>

using namespace ledterm;

namespace {

const Pattern smiley = {0x3C, 0x42, 0xA5, 0x81, 0xA5, 0x99, 0x42, 0x3C};
const Pattern corners = {0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81};

} // namespace

Q_DECLARE_METATYPE(ledterm::Frames)

class AnimationFileTest : public QObject {
    Q_OBJECT
private slots:
    void theTextForm()
    {
        // The time is plain decimal and two spaces part it from the bytes. The writer puts two
        // comment lines first; they count as lines in the reader's messages, which the test of the
        // frame bound relies on.
        QCOMPARE(animationToText({{smiley, 200}, {corners, 60000}}),
                 QStringLiteral("# Animace pro matici LED 8x8, jeden snímek na řádek:\n"
                                "# čas v ms, pak bajty sloupců 1 až 8; bit 0 je řádek 1 nahoře.\n"
                                "200  0x3C 0x42 0xA5 0x81 0xA5 0x99 0x42 0x3C\n"
                                "60000  0x81 0x00 0x00 0x00 0x00 0x00 0x00 0x81\n"));
    }

    // Every byte value in every column and both ends of the time range come back as written.
    void writtenTextReadsBack()
    {
        // The fixed seed gives the same times on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        // The two ends are put in by hand, since random times would hardly hit them: all dark at
        // the shortest time, all lit at the longest.
        Frames frames{{Pattern{}, frameMinMs}, {Pattern{255, 255, 255, 255, 255, 255, 255, 255}, frameMaxMs}};
        for (int i = 0; i < 256; ++i) {
            // The upper end of bounded is exclusive, hence the + 1 to let frameMaxMs come up.
            Frame f{Pattern{}, int(random.bounded(frameMinMs, frameMaxMs + 1))};
            // Within one column i runs through 256 values, so each byte value comes up once. The
            // step of 37 keeps the columns apart: for i = 0 they are 0, 37, 74, 111, 148, 185, 222
            // and 3 (259 & 0xFF), so swapped columns are noticed.
            for (size_t c = 0; c < f.columns.size(); ++c)
                f.columns[c] = quint8((i + int(c) * 37) & 0xFF);
            frames.push_back(f);
        }
        const AnimationReading back = readAnimation(animationToText(frames));
        QVERIFY2(back.frames, qPrintable(back.error));
        QCOMPARE(*back.frames, frames);
    }

    void formsThatRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Frames>("expected");
        const Frames one{{smiley, 200}};
        QTest::newRow("hex, upper and lower case") << "200 0x3c 0X42 0xa5 0x81 0xA5 0x99 0x42 0x3C" << one;
        QTest::newRow("decimal") << "200 60 66 165 129 165 153 66 60" << one;
        // The dollar sign marks hex; a percent sign, 0b or B marks binary. %01000010 is 66 or
        // 0x42, 0b10100101 is 0xA5 and B10000001 is 0x81. The spellings may be mixed within a
        // line.
        QTest::newRow("dollar hex and binary in three spellings")
            << "200 $3C %01000010 0b10100101 B10000001 $a5 $99 $42 $3c" << one;
        // A comma followed by a tab or space is one separator, and the comma at the end does not
        // start a ninth byte.
        QTest::newRow("commas and tabs") << "200,\t0x3C, 0x42, 0xA5, 0x81, 0xA5, 0x99, 0x42, 0x3C," << one;
        // The mark before the first # must not hide the comment, a line of blanks is no frame, and
        // a comment may follow the bytes on the same line.
        QTest::newRow("comments, blank lines, CRLF, a byte order mark") << QStringLiteral(
            "\uFEFF# úsměv\r\n\r\n   \t\r\n200 0x3C 0x42 0xA5 0x81 0xA5 0x99 0x42 0x3C # oči\r\n#konec")
                                                                        << one;
        // The second frame also has the shortest accepted time, 10, and bytes written as a bare 0.
        QTest::newRow("no line end after the last frame")
            << "200 0x3C 0x42 0xA5 0x81 0xA5 0x99 0x42 0x3C\n10 0x81 0 0 0 0 0 0 0x81"
            << Frames{{smiley, 200}, {corners, 10}};
        // A leading zero does not mean octal, where 0200 would be 128. A byte is judged by its
        // value and not by its digits, so 0x003C is accepted.
        QTest::newRow("leading zeros") << "0200 0x003C 0x42 0xA5 0x81 0xA5 0x99 0x42 0x3C" << one;
    }
    void formsThatRead()
    {
        QFETCH(QString, text);
        QFETCH(Frames, expected);
        const AnimationReading reading = readAnimation(text);
        QVERIFY2(reading.frames, qPrintable(reading.error));
        QCOMPARE(*reading.frames, expected);
        QCOMPARE(reading.error, QString());
    }

    void whatCannotBeReadSaysWhereAndWhy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // Ends with a line feed, so whatever is added to it begins on a line of its own.
        const QString good = "200 0x3C 0x42 0xA5 0x81 0xA5 0x99 0x42 0x3C\n";
        QTest::newRow("one byte short") << "# a\n" + good + "100 1 2 3 4 5 6 7\n" + good
                                        << "řádek 3: čekám 8 bajtů, je jich 7";
        QTest::newRow("one byte too many") << good + "100 1 2 3 4 5 6 7 8 9"
                                           << "řádek 2: čekám 8 bajtů, je jich 9";
        QTest::newRow("a time alone") << "100"
                                      << "řádek 1: čekám 8 bajtů, je jich 0";
        QTest::newRow("a comment does not count as a byte") << "100 1 2 3 4 5 6 7 # 8"
                                                            << "řádek 1: čekám 8 bajtů, je jich 7";
        QTest::newRow("time zero") << "#\n#\n#\n" + good + "0 1 2 3 4 5 6 7 8"
                                   << QStringLiteral("řádek 5: čas 0 ms je mimo 10 až 60\u00A0000");
        QTest::newRow("time just below") << "9 1 2 3 4 5 6 7 8"
                                         << QStringLiteral("řádek 1: čas 9 ms je mimo 10 až 60\u00A0000");
        QTest::newRow("time just above") << "60001 1 2 3 4 5 6 7 8"
                                         << QStringLiteral("řádek 1: čas 60001 ms je mimo 10 až 60\u00A0000");
        // More than 64 bits can hold, yet still reported as out of range and not as a missing
        // time.
        QTest::newRow("time far beyond any integer")
            << "99999999999999999999999 1 2 3 4 5 6 7 8"
            << QStringLiteral("řádek 1: čas 99999999999999999999999 ms je mimo 10 až 60\u00A0000");
        // A time has to be plain decimal. Were 0x3C taken as 60 ms, the message would speak of 7
        // bytes and hide that the time was left out.
        QTest::newRow("the time forgotten") << "0x3C 0x42 0xA5 0x81 0xA5 0x99 0x42 0x3C"
                                            << "řádek 1: čekám čas v ms, je tu 0x3C";
        QTest::newRow("a negative time") << "-200 1 2 3 4 5 6 7 8"
                                         << "řádek 1: čekám čas v ms, je tu -200";
        QTest::newRow("a decimal time") << "2.5 1 2 3 4 5 6 7 8"
                                        << "řádek 1: čekám čas v ms, je tu 2.5";
        // 300 is fine as a time and too much as a byte, so the same word is judged by its place.
        QTest::newRow("above 255") << good + "300 300 1 2 3 4 5 6 7"
                                   << "řádek 2: 300 není bajt";
        QTest::newRow("hex above 255") << "300 0x100 1 2 3 4 5 6 7"
                                       << "řádek 1: 0x100 není bajt";
        // Only two words follow the time, yet the unreadable one is named: the bytes are looked at
        // before they are counted.
        QTest::newRow("a bad byte before a short count") << "300 1 0xG1"
                                                         << "řádek 1: 0xG1 není bajt";
        QTest::newRow("a negative byte") << "300 1 2 3 -4 5 6 7 8"
                                         << "řádek 1: -4 není bajt";
        QTest::newRow("a word") << "300 1 2 3 four 5 6 7 8"
                                << "řádek 1: four není bajt";
        // A NUL would end the message early once it is printed as a C string, so the replacement
        // character U+FFFD stands in its place.
        QTest::newRow("a NUL in a byte is shown, not the message's end")
            << QStringLiteral("300 1 2 3 4") + QChar(0) + QStringLiteral("x 5 6 7 8") << "řádek 1: 4\uFFFDx není bajt";
        QTest::newRow("a prefix without digits") << "300 1 2 3 0x 5 6 7 8"
                                                 << "řádek 1: 0x není bajt";
        // A quoted word is cut to 23 characters and an ellipsis, so a broken file cannot flood the
        // message.
        QTest::newRow("a long word is quoted cut short")
            << "300 1 2 3 " + QString(1000, u'7') + " 5 6 7 8"
            << QStringLiteral("řádek 1: %1\u2026 není bajt").arg(QString(23, u'7'));
        QTest::newRow("a long time is quoted cut short")
            << QString(30, u'9') + " 1 2 3 4 5 6 7 8"
            << QStringLiteral("řádek 1: čas %1\u2026 ms je mimo 10 až 60\u00A0000").arg(QString(23, u'9'));
        // There is no line to blame, so the message has no line number.
        QTest::newRow("empty") << ""
                               << "soubor neobsahuje žádný snímek";
        QTest::newRow("only comments and blanks") << "# jen komentář\n\n   \n#200 1 2 3 4 5 6 7 8\n"
                                                  << "soubor neobsahuje žádný snímek";
    }
    void whatCannotBeReadSaysWhereAndWhy()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const AnimationReading reading = readAnimation(text);
        QCOMPARE(reading.error, error);
        // Frames read before the faulty line are not handed out either.
        QVERIFY(!reading.frames);
    }

    void theNumberOfFramesIsBounded()
    {
        const Frame f{smiley, 100};
        // Exactly as many frames as allowed must still read; the text has animationMaxFrames + 2
        // lines.
        const QString full = animationToText(Frames(size_t(animationMaxFrames), f));
        const AnimationReading atTheBound = readAnimation(full);
        QVERIFY2(atTheBound.frames, qPrintable(atTheBound.error));
        QCOMPARE(atTheBound.frames->size(), size_t(animationMaxFrames));

        // Two header lines, then the frames: the one past the bound stands on line bound + 3.
        const AnimationReading past = readAnimation(full + "# navíc\n" + animationToText({f}));
        QVERIFY(!past.frames);
        QCOMPARE(past.error,
                 QStringLiteral("řádek %1: animace smí mít nejvýš 10\u00A0000 snímků").arg(animationMaxFrames + 6));
    }
};

QTEST_GUILESS_MAIN(AnimationFileTest)
#include "animationfile_test.moc"
