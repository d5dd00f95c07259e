/*
 * Checks that scanGif reads the screen size and the frames' delays from a GIF, including one that
 * is cut short. Delays are in hundredths of a second, and -1 stands for a frame without a control
 * block, which keeps it apart from a stated 0. The cut rows slice one well-formed file at counted
 * offsets.
 */
#include "pattern/gifscan.h"

#include <QBuffer>
#include <QTest>

#include "gifwriter.h"

using namespace ledterm;
using ledterm::test::gifFile;
using ledterm::test::GifFrame;

namespace {

// Three frames on a 300x2 screen: 5 hundredths, no control block at all, then 0.
QByteArray threeFrames()
{
    GifFrame none{{1, 1}, "\1"};
    none.control = false;
    // A width of 300 does not fit in one byte, so a scan that dropped the high byte would report
    // 44.
    return gifFile({300, 2}, {qRgb(255, 255, 255), qRgb(0, 0, 0)},
                   {GifFrame{{2, 2}, QByteArray(4, '\1'), 5}, none, GifFrame{{300, 2}, QByteArray(600, '\0'), 0}});
}

} // namespace

class GifScanTest : public QObject {
    Q_OBJECT
private slots:
    void scan_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("maxFrames");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<std::vector<int>>("delays");
        const QByteArray gif = threeFrames();
        QTest::newRow("each frame's own") << gif << 10 << QSize(300, 2) << std::vector<int>{5, -1, 0};
        QTest::newRow("no further than asked") << gif << 2 << QSize(300, 2) << std::vector<int>{5, -1};
        // The signature, the screen, four colours and the loop extension: no image yet.
        const int beforeFrames = 6 + 7 + 4 * 3 + 19;
        QTest::newRow("no frames") << gif.left(beforeFrames) << 10 << QSize(300, 2) << std::vector<int>{};
        // 44 bytes precede the first frame, and 41 end inside the loop extension. The screen size
        // is already known from the first 13.
        QTest::newRow("broken off in the loop extension")
            << gif.left(beforeFrames - 3) << 10 << QSize(300, 2) << std::vector<int>{};
        // Its control block, its descriptor, the code size and two bytes of data.
        QTest::newRow("broken off in the first frame's data")
            << gif.left(beforeFrames + 8 + 10 + 1 + 2) << 10 << QSize(300, 2) << std::vector<int>{5};
        // An invalid size, not 0x0, marks data in which no screen was found.
        QTest::newRow("no GIF") << QByteArray("\x89PNG\r\n\x1a\n and more of a PNG") << 10 << QSize()
                                << std::vector<int>{};
        QTest::newRow("too short for a header") << QByteArray("GIF89a") << 10 << QSize() << std::vector<int>{};
    }
    void scan()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, maxFrames);
        QFETCH(QSize, screen);
        QFETCH(std::vector<int>, delays);
        // The buffer reads straight from bytes, which must therefore outlive it.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const GifScan scan = scanGif(buffer, maxFrames);
        QCOMPARE(scan.screen, screen);
        QCOMPARE(scan.delays, delays);
    }
};

QTEST_GUILESS_MAIN(GifScanTest)
#include "gifscan_test.moc"
