/*
 * Writes LED patterns out as GIF, PNG and sheet pictures, reads the bytes back through Qt's own
 * decoders, and compares the result with the patterns that went in. Qt Test runs the private
 * slots, and a slot with the `_data` suffix supplies the rows for the slot of the same name. The
 * picture checks go through `ledsDiffer`, whose empty text means that the LEDs match. The patterns
 * shared at the top are lopsided or extreme on purpose, so that a flipped axis or a lost edge
 * shows up.
 */
#include "pattern/ledpicture.h"

#include "pattern/gifscan.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

#include "ledpixels.h"
#include "patterntostring.h"

using namespace ledterm;
using ledterm::test::ledsDiffer;

namespace {

// One byte per column, with bit 0 as row 1: 0x01 in the first byte lights column 1, row 1, and
// 0x80 in the last lights column 8, row 8.
const Pattern heart{0x0C, 0x1E, 0x3E, 0x7C, 0x7C, 0x3E, 0x1E, 0x0C};
const Pattern corner{0x01, 0, 0, 0, 0, 0, 0, 0};  // column 1, row 1 only: shows a flipped axis
const Pattern lastRow{0, 0, 0, 0, 0, 0, 0, 0x80}; // column 8, row 8 only
const Pattern allLit{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

} // namespace

class LedPictureTest : public QObject {
    Q_OBJECT
private slots:
    // Read back by Qt's GIF reader: as many frames, each LED as its frame says, on the
    // board's colour between them; each frame's time read off the file's own blocks.
    void gifReadsBack()
    {
        // The times cover both ends of the range and both ways of rounding: 15 ms goes up to 2
        // hundredths, 104 ms goes down to 10. The dark frame follows the fully lit one, so LEDs
        // left over from the previous frame would be seen.
        const Frames frames{{heart, 200}, {corner, 15}, {lastRow, 10}, {allLit, 60000}, {Pattern{}, 104}};
        const PictureBytes gif = animationAsGif(frames);
        QCOMPARE(gif.error, QString());
        QVERIFY(gif.bytes.startsWith("GIF89a"));

        QBuffer buffer;
        buffer.setData(gif.bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "gif");
        QCOMPARE(reader.imageCount(), int(frames.size()));
        QCOMPARE(reader.loopCount(), -1); // for ever
        for (size_t i = 0; i < frames.size(); ++i) {
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            // Eight LEDs at one pitch each, plus one more pitch shared by the borders, make nine
            // pitches a side.
            QCOMPARE(image.size(), QSize(9 * ledPitch, 9 * ledPitch));
            const QString differ = ledsDiffer(image, {0, 0}, ledPitch, frames[i].columns);
            QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(i + 1).arg(differ)));
            // Between the LEDs and in the border, the board.
            QCOMPARE(image.pixel(ledCentre(0, 0) + QPoint(ledPitch / 2, ledPitch / 2)), ledBoardColour);
            QCOMPARE(image.pixel(1, 1), ledBoardColour);
        }

        // The reader has moved through the buffer, so it is rewound for the scan to start at the
        // signature.
        buffer.seek(0);
        const GifScan scan = scanGif(buffer, 100);
        QCOMPARE(scan.screen, QSize(9 * ledPitch, 9 * ledPitch));
        // Hundredths of a second, rounded to the nearest.
        QCOMPARE(scan.delays, (std::vector<int>{20, 2, 1, 6000, 10}));
    }

    void gifDelays_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("hundredths");
        // Halves go up: 14 ms is 1.4 hundredths and gives 1, while 15 ms is 1.5 and gives 2.
        QTest::newRow("the shortest frame") << 10 << 1;
        QTest::newRow("14 down") << 14 << 1;
        QTest::newRow("15 up") << 15 << 2;
        QTest::newRow("the default") << 200 << 20;
        QTest::newRow("the longest frame") << 60000 << 6000;
    }
    void gifDelays()
    {
        QFETCH(int, ms);
        QFETCH(int, hundredths);
        QCOMPARE(gifDelay(ms), hundredths);
    }

    void noFramesNoGif()
    {
        const PictureBytes gif = animationAsGif({});
        // An empty animation has to give an error and no bytes at all, not a GIF without frames.
        QVERIFY(gif.bytes.isEmpty());
        QVERIFY(!gif.error.isEmpty());
    }

    // One frame as a PNG: the same LEDs, the same colours.
    void pngOfAFrame_data()
    {
        QTest::addColumn<Pattern>("columns");
        QTest::addColumn<int>("pitch");
        QTest::newRow("heart") << heart << ledPitch;
        QTest::newRow("column 1 row 1") << corner << ledPitch;
        QTest::newRow("column 8 row 8") << lastRow << ledPitch;
        QTest::newRow("all lit, the smallest pitch") << allLit << 4;
        // Half of 9 is not a whole number, so this row catches centres that are right only for
        // even pitches.
        QTest::newRow("heart, an odd pitch") << heart << 9;
    }
    void pngOfAFrame()
    {
        QFETCH(Pattern, columns);
        QFETCH(int, pitch);
        const PictureBytes png = pictureAsPng(framePicture(columns, pitch));
        QCOMPARE(png.error, QString());
        const QImage image = QImage::fromData(png.bytes, "png");
        QCOMPARE(image.size(), QSize(9 * pitch, 9 * pitch));
        const QString differ = ledsDiffer(image, {0, 0}, pitch, columns);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }

    // A sheet places every frame on a board of its own, in rows, none over another and
    // none past the sheet's edge; each board shows its frame.
    void sheetShowsEveryFrame_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("perRow");
        // The expected row length is the square root of the count, rounded up: 17 gives 4.12,
        // hence 5, and 6500 gives 80.6, hence 81.
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("two: one row") << 2 << 2;
        QTest::newRow("five: three and two") << 5 << 3;
        QTest::newRow("seventeen: rows of five") << 17 << 5;
        QTest::newRow("a long running text") << 6500 << 81;
    }
    void sheetShowsEveryFrame()
    {
        QFETCH(int, count);
        QFETCH(int, perRow);
        Frames frames;
        // Neighbouring frames differ because the five patterns take turns, so two boards swapped
        // within a row would not pass.
        const Pattern patterns[] = {heart, corner, lastRow, allLit, Pattern{}};
        for (int i = 0; i < count; ++i)
            frames.push_back({patterns[i % 5], 100});
        // The layout is asked for separately, from the count alone, and then says where to look in
        // the decoded sheet. The drawing and `sheetLayout` must therefore agree on every position.
        const SheetLayout layout = sheetLayout(count);
        QCOMPARE(layout.perRow, perRow);
        const PictureBytes png = pictureAsPng(sheetPicture(frames));
        QCOMPARE(png.error, QString());
        const QImage sheet = QImage::fromData(png.bytes, "png");
        QVERIFY(!sheet.isNull());
        QVERIFY2(sheet.width() <= sheetMaxSide && sheet.height() <= sheetMaxSide,
                 qPrintable(QStringLiteral("%1x%2").arg(sheet.width()).arg(sheet.height())));
        const QRect inside = sheet.rect();
        for (int i = 0; i < count; ++i) {
            const QRect board(layout.frameAt(i), QSize(layout.frameSide(), layout.frameSide()));
            QVERIFY(inside.contains(board));
            // The last board has no successor to compare with.
            if (i + 1 < count)
                QVERIFY(!board.intersects(QRect(layout.frameAt(i + 1), board.size())));
            const QString differ = ledsDiffer(sheet, board.topLeft(), layout.pitch, frames[size_t(i)].columns);
            QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(i + 1).arg(differ)));
        }
        // The boards stand apart on the sheet's colour.
        QCOMPARE(sheet.pixel(0, 0), ledSheetColour);
        // Fitting many boards on a sheet may shrink the LEDs only down to pitch 4, the smallest
        // that the PNG test draws.
        QVERIFY(layout.pitch >= 4);
    }

    void noFramesNoSheet()
    {
        QVERIFY(sheetPicture({}).isNull());
        // The null image goes on into the PNG writer, which must report it as an error.
        QVERIFY(!pictureAsPng(sheetPicture({})).error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(LedPictureTest)
#include "ledpicture_test.moc"
