#include "pattern/imageimport.h"
#include "pattern/ledpicture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include "gifwriter.h"
#include "patterntostring.h"

using namespace ledterm;
using ledterm::test::gifFile;
using ledterm::test::GifFrame;

Q_DECLARE_METATYPE(ledterm::ImageLimits)
Q_DECLARE_METATYPE(ledterm::Frames)

namespace {

// White paper with black rectangles on it.
QImage inked(QSize size, const QList<QRect> &ink)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const QRect &r : ink)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

QImage filled(QSize size, QImage::Format format, const QColor &colour)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// 16x16 in 2x2 squares, the top left one black: one square to each LED.
QImage checkerboard()
{
    QList<QRect> ink;
    for (int sy = 0; sy < 8; ++sy)
        for (int sx = 0; sx < 8; ++sx)
            if ((sx + sy) % 2 == 0)
                ink << QRect(2 * sx, 2 * sy, 2, 2);
    return inked({16, 16}, ink);
}

// Column 1 lit at rows 1, 3, 5, 7 (bits 0, 2, 4, 6), column 2 at the others, and so on.
constexpr Pattern checkerboardPattern{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

// The checkerboard as a GIF: index 1 black on index 0 white.
QByteArray checkerboardGif()
{
    const QImage board = checkerboard();
    QByteArray indices;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            indices.append(char(board.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0));
    return gifFile({16, 16}, {qRgb(255, 255, 255), qRgb(0, 0, 0)}, {GifFrame{{16, 16}, indices}});
}

QByteArray indicesOf(QSize size, const QList<QRect> &ink)
{
    QByteArray indices(qsizetype(size.width()) * size.height(), '\0');
    for (const QRect &r : ink)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                indices[y * size.width() + x] = 1;
    return indices;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (char b : bytes) {
        crc ^= quint8(b);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBig32(QByteArray &out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xff));
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk;
    putBig32(chunk, quint32(data.size()));
    const QByteArray body = QByteArray(type) + data;
    chunk.append(body);
    putBig32(chunk, crc32(body));
    return chunk;
}

// A valid PNG header that claims width x height 8-bit gray pixels, with only a few bytes
// of picture data behind it: enough for a reader that trusts the header.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray header;
    putBig32(header, width);
    putBig32(header, height);
    header.append("\x08\x00\x00\x00\x00", 5);
    const QByteArray zlib = qCompress(QByteArray(64, '\0')).mid(4); // Qt puts the length first
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib)
           + pngChunk("IEND", {});
}

// The most memory the process has held so far, in MiB.
qint64 peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024; // Linux counts KiB
}

Pattern columnsLit(quint8 mask)
{
    Pattern p{};
    for (int c = 0; c < 8; ++c)
        if (mask & (1u << c))
            p[c] = 0xFF;
    return p;
}

} // namespace

class ImageImportTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    // Each reader Debian's Qt brings (PNG and BMP in QtGui, GIF and JPEG as plugins) reads
    // the same board, and its columns come out in order.
    void checkerboardInEachFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("PNG") << QStringLiteral("board.png");
        QTest::newRow("BMP") << QStringLiteral("board.bmp");
        QTest::newRow("JPEG") << QStringLiteral("board.jpg");
        QTest::newRow("GIF") << QStringLiteral("board.gif");
        QTest::newRow("PNG named .txt") << QStringLiteral("board.txt");
    }
    void checkerboardInEachFormat()
    {
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        if (name.endsWith(u".gif"))
            write(name, checkerboardGif());
        else
            QVERIFY(checkerboard().save(path, name.endsWith(u".txt") ? "PNG" : nullptr, 100));

        const ImageReading reading = readImage(path);
        QCOMPARE(reading.error, QString());
        QCOMPARE(reading.frames.size(), size_t(1));
        QCOMPARE(reading.frames[0].image.size(), QSize(16, 16));
        QCOMPARE(reading.notes, QStringList());
        QCOMPARE(toPattern(reading.frames[0].image, 128, false), checkerboardPattern);
        QCOMPARE(toPattern(reading.frames[0].image, 128, true), inverted(checkerboardPattern));
    }

    // Where the ink falls on the matrix: corners pin the column order and the row bits,
    // and a non-square picture is fitted whole and centred, with paper around it.
    void whereTheInkFalls_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<Pattern>("expected");
        QTest::newRow("top left") << inked({16, 16}, {{0, 0, 2, 2}}) << 128 << Pattern{0x01, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("top right") << inked({16, 16}, {{14, 0, 2, 2}}) << 128 << Pattern{0, 0, 0, 0, 0, 0, 0, 0x01};
        QTest::newRow("bottom left") << inked({16, 16}, {{0, 14, 2, 2}}) << 128 << Pattern{0x80, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("an L, 24x24") << inked({24, 24}, {{0, 0, 3, 24}, {0, 21, 24, 3}}) << 128
                                     << Pattern{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
        QTest::newRow("wide: paper above and below")
            << inked({16, 8}, {{0, 0, 16, 8}}) << 128 << Pattern{0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C};
        QTest::newRow("tall: paper left and right")
            << inked({8, 16}, {{0, 0, 8, 16}}) << 128 << Pattern{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
        // Three rows centred on eight leave half a row of paper in rows 3 and 6.
        QTest::newRow("8x3: half rows gray, 128 stays dark")
            << inked({8, 3}, {{0, 0, 8, 3}}) << 128 << Pattern{0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};
        QTest::newRow("8x3: half rows gray, 129 lights them")
            << inked({8, 3}, {{0, 0, 8, 3}}) << 129 << Pattern{0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C};
        QTest::newRow("one black pixel fills the square")
            << inked({1, 1}, {{0, 0, 1, 1}}) << 128 << Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        QTest::newRow("3x3, black middle: cells 4 and 5 ink, 3 and 6 a third")
            << inked({3, 3}, {{1, 1, 1, 1}}) << 128 << Pattern{0, 0, 0, 0x18, 0x18, 0, 0, 0};
        QTest::newRow("transparent black is paper")
            << filled({16, 16}, QImage::Format_ARGB32, QColor(0, 0, 0, 0)) << 255 << Pattern{};
        QTest::newRow("a null picture is paper") << QImage() << 255 << Pattern{};
    }
    void whereTheInkFalls()
    {
        QFETCH(QImage, image);
        QFETCH(int, threshold);
        QFETCH(Pattern, expected);
        QCOMPARE(toPattern(image, threshold, false), expected);
        QCOMPARE(toPattern(image, threshold, true), inverted(expected));
    }

    // Every cell of a uniform picture takes the mean seen over it, whatever the format.
    void grayLevelsAreAreaAverages_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("level");
        QList<QRect> oneInFour, stripes;
        for (int i = 0; i < 16; i += 2) {
            stripes << QRect(i, 0, 1, 16);
            for (int j = 0; j < 16; j += 2)
                oneInFour << QRect(i, j, 1, 1);
        }
        // Sampling one pixel per cell would see 0 or 255.
        QTest::newRow("one black pixel in four") << inked({16, 16}, oneInFour) << 191;               // 191.25
        QTest::newRow("one-pixel stripes") << inked({16, 16}, stripes) << 128;                       // 127.5
        QTest::newRow("red, by luminance") << filled({16, 16}, QImage::Format_RGB32, Qt::red) << 88; // 11/32 of 255
        QTest::newRow("black at half alpha over paper")
            << filled({16, 16}, QImage::Format_ARGB32, QColor(0, 0, 0, 128)) << 127;
        QTest::newRow("premultiplied, likewise")
            << filled({16, 16}, QImage::Format_ARGB32_Premultiplied, QColor(0, 0, 0, 128)) << 127;
        QImage indexed(16, 16, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(100, 100, 100)});
        indexed.fill(0);
        QTest::newRow("indexed") << indexed << 100;
        QTest::newRow("16-bit gray, taller than a strip")
            << filled({300, 300}, QImage::Format_Grayscale16, QColor(60, 60, 60)) << 60;
    }
    void grayLevelsAreAreaAverages()
    {
        QFETCH(QImage, image);
        QFETCH(int, level);
        GrayLevels expected;
        for (auto &column : expected)
            column.fill(quint8(level));
        QCOMPARE(grayLevels(image), expected);
    }

    // A gradient from black on the left to white on the right: the cells' levels are
    // 14, 46, … 238, and the threshold lights the columns below it.
    void thresholdSweepOverAGradient_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<Pattern>("expected");
        QTest::newRow("0 lights nothing") << 0 << false << Pattern{};
        QTest::newRow("14: the darkest is not below") << 14 << false << Pattern{};
        QTest::newRow("15") << 15 << false << columnsLit(0x01);
        QTest::newRow("111") << 111 << false << columnsLit(0x0F);
        QTest::newRow("128") << 128 << false << columnsLit(0x0F);
        QTest::newRow("239 lights all") << 239 << false << columnsLit(0xFF);
        QTest::newRow("255") << 255 << false << columnsLit(0xFF);
        QTest::newRow("128 inverted") << 128 << true << columnsLit(0xF0);
        QTest::newRow("0 inverted lights all") << 0 << true << columnsLit(0xFF);
    }
    void thresholdSweepOverAGradient()
    {
        QFETCH(int, threshold);
        QFETCH(bool, invert);
        QFETCH(Pattern, expected);
        QImage gradient(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                gradient.setPixel(x, y, qRgb(4 * x, 4 * x, 4 * x));
        QCOMPARE(grayLevels(gradient)[0][0], quint8(14));
        QCOMPARE(grayLevels(gradient)[7][7], quint8(238));
        QCOMPARE(toPattern(gradient, threshold, invert), expected);
    }

    // A top row, a left column, a 2x2 patch laid over the second at the bottom right, then
    // all white. Each frame is the whole picture so far, with the time the file gives it
    // (10 ms too, which Qt's reader turns into 100); a frame with 0 or none is given the
    // default, and the reading says so.
    void animatedGifGivesEachFrameWithItsDelay()
    {
        const QSize screen(8, 8);
        GifFrame noDelay{screen, QByteArray(64, '\0')};
        noDelay.control = false;
        write(QStringLiteral("anim.gif"), gifFile(screen, {qRgb(255, 255, 255), qRgb(0, 0, 0)},
                                                  {GifFrame{screen, indicesOf(screen, {{0, 0, 8, 1}}), 12},
                                                   GifFrame{screen, indicesOf(screen, {{0, 0, 1, 8}}), 1},
                                                   GifFrame{{2, 2}, QByteArray(4, '\1'), 0, -1, {6, 6}}, noDelay}));

        const ImageReading reading = readImage(m_dir.filePath(QStringLiteral("anim.gif")));
        QCOMPARE(reading.error, QString());
        const Frames expected{{{0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}, 120},
                              {{0xFF, 0, 0, 0, 0, 0, 0, 0}, 10},
                              {{0xFF, 0, 0, 0, 0, 0, 0xC0, 0xC0}, defaultFrameMs},
                              {{}, defaultFrameMs}};
        QCOMPARE(toFrames(reading, 128, false), expected);
        QCOMPARE(reading.notes,
                 QStringList{QStringLiteral("snímkům bez vlastní doby trvání (2 z 4) je dána doba 100 ms")});
    }

    // Transparent pixels of a later frame let the one before show through.
    void aTransparentFrameKeepsWhatLiesUnder()
    {
        const QSize screen(8, 8);
        QByteArray holes(64, '\2'); // index 2 transparent, a black pixel in the top left
        holes[0] = 1;
        write(QStringLiteral("holes.gif"),
              gifFile(screen, {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 0)},
                      {GifFrame{screen, indicesOf(screen, {{7, 7, 1, 1}}), 10}, GifFrame{screen, holes, 10, 2}}));
        const ImageReading reading = readImage(m_dir.filePath(QStringLiteral("holes.gif")));
        QCOMPARE(reading.error, QString());
        const Frames expected{{{0, 0, 0, 0, 0, 0, 0, 0x80}, 100}, {{0x01, 0, 0, 0, 0, 0, 0, 0x80}, 100}};
        QCOMPARE(toFrames(reading, 128, false), expected);
    }

    // An animation too long for the limits keeps its first frames, and says which limit.
    void aLongAnimationIsCutShort_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("side");
        QTest::addColumn<ImageLimits>("limits");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("note");
        QTest::newRow("1001 frames at the default bound")
            << 1001 << 1 << ImageLimits{} << 1000
            << QStringLiteral("animace má víc snímků než 1\u00A0000, snímky po 1000. jsou vynechány");
        QTest::newRow("1000 frames are all kept") << 1000 << 1 << ImageLimits{} << 1000 << QString();
        QTest::newRow("pixels of all frames together")
            << 5 << 8 << ImageLimits{1000, 1000, 3 * 64} << 3
            << QStringLiteral("snímky animace mají dohromady víc než 192 bodů, snímky po 3. jsou vynechány");
        QTest::newRow("the first frame always stays")
            << 2 << 8 << ImageLimits{1000, 1000, 10} << 1
            << QStringLiteral("snímky animace mají dohromady víc než 10 bodů, snímky po 1. jsou vynechány");
    }
    void aLongAnimationIsCutShort()
    {
        QFETCH(int, frames);
        QFETCH(int, side);
        QFETCH(ImageLimits, limits);
        QFETCH(int, kept);
        QFETCH(QString, note);
        const QSize screen(side, side);
        std::vector<GifFrame> gif;
        for (int i = 0; i < frames; ++i)
            gif.push_back({screen, QByteArray(side * side, char(i % 2)), 2});
        write(QStringLiteral("long.gif"), gifFile(screen, {qRgb(255, 255, 255), qRgb(0, 0, 0)}, gif));

        const ImageReading reading = readImage(m_dir.filePath(QStringLiteral("long.gif")), limits);
        QCOMPARE(reading.error, QString());
        QCOMPARE(int(reading.frames.size()), kept);
        // Frames stay in their order: black and white take turns.
        for (int i = 0; i < kept; ++i)
            QCOMPARE(toPattern(reading.frames[i].image, 128, false), i % 2 ? columnsLit(0xFF) : Pattern{});
        QCOMPARE(reading.notes, note.isEmpty() ? QStringList() : QStringList{note});
    }

    // Whatever is not a picture is refused with the reason, and leaves no frames.
    void whatIsNotAPictureIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QStringLiteral("missing.png") << QStringLiteral("soubor neexistuje");
        QTest::newRow("a directory") << QStringLiteral("dir.png") << QStringLiteral("není to obyčejný soubor");
        QTest::newRow("a FIFO, without blocking")
            << QStringLiteral("fifo.png") << QStringLiteral("není to obyčejný soubor");
        QTest::newRow("text") << QStringLiteral("text.png") << QStringLiteral("soubor nelze přečíst jako obrázek");
        QTest::newRow("empty") << QStringLiteral("empty.png") << QStringLiteral("soubor nelze přečíst jako obrázek");
        QTest::newRow("a PNG cut short") << QStringLiteral("cut.png")
                                         << QStringLiteral("soubor je poškozený nebo neúplný");
        QTest::newRow("too large for the limits")
            << QStringLiteral("small.png") << QStringLiteral("obrázek je příliš velký (16 × 16 bodů)");
    }
    void whatIsNotAPictureIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        const QString path = m_dir.filePath(name);
        ImageLimits limits;
        if (name == u"dir.png") {
            QVERIFY(QDir(m_dir.path()).mkdir(name));
        } else if (name == u"fifo.png") {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (name == u"text.png") {
            write(name, "14, 31, 63, 126, 126, 63, 31, 14\n");
        } else if (name == u"empty.png") {
            write(name, {});
        } else if (name == u"cut.png") {
            QVERIFY(checkerboard().save(path));
            QFile file(path);
            QVERIFY(file.resize(40)); // the signature and the header, no picture
        } else if (name == u"small.png") {
            QVERIFY(checkerboard().save(path));
            limits.maxPixels = 255;
        }
        const ImageReading reading = readImage(path, limits);
        QCOMPARE(reading.error, error);
        QCOMPARE(reading.frames.size(), size_t(0));
    }

    // A GIF cut off anywhere is taken as far as it goes and says it is damaged: Qt's reader
    // alone would show the frames it got as if they were the whole file.
    void aCutOffGifSaysItIsDamaged_data()
    {
        const QSize screen(8, 8);
        const QByteArray whole = gifFile(screen, {qRgb(255, 255, 255), qRgb(0, 0, 0)},
                                         {GifFrame{screen, QByteArray(64, '\1'), 10},
                                          GifFrame{screen, QByteArray(64, '\0'), 10},
                                          GifFrame{screen, QByteArray(64, '\1'), 10}});
        const QByteArray still = gifFile(screen, {qRgb(255, 255, 255), qRgb(0, 0, 0)},
                                         {GifFrame{screen, QByteArray(64, '\1'), 10}});
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("note");
        const QString damaged = QStringLiteral("soubor je poškozený nebo neúplný");
        QTest::newRow("whole") << whole << QString() << 3 << QString();
        QTest::newRow("in the first frame's header") << whole.left(40) << damaged << 0 << QString();
        QTest::newRow("in the second frame") << whole.left(whole.size() * 2 / 3) << QString() << 2
                                             << damaged + QStringLiteral(", 2. snímek nemusí být celý a další chybí");
        QTest::newRow("only the trailer missing")
            << whole.chopped(1) << QString() << 3
            << damaged + QStringLiteral(", 3. snímek nemusí být celý a další chybí");
        QTest::newRow("a still picture cut in its data")
            << still.chopped(6) << QString() << 1 << damaged + QStringLiteral(", obrázek nemusí být celý");
    }
    void aCutOffGifSaysItIsDamaged()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QFETCH(int, frames);
        QFETCH(QString, note);
        write(QStringLiteral("cut.gif"), content);
        const ImageReading reading = readImage(m_dir.filePath(QStringLiteral("cut.gif")));
        QCOMPARE(reading.error, error);
        QCOMPARE(int(reading.frames.size()), frames);
        QCOMPARE(reading.notes, note.isEmpty() ? QStringList() : QStringList{note});
    }

    // A header that claims 20000 x 20000 is refused by its word, before a byte is decoded:
    // the reason is the size, not broken data, and the memory never held the picture.
    void aHugePictureIsRefusedFromItsHeader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("PNG") << QStringLiteral("huge.png") << pngClaiming(20000, 20000);
        QTest::newRow("GIF") << QStringLiteral("huge.gif")
                             << gifFile({20000, 20000}, {qRgb(255, 255, 255), qRgb(0, 0, 0)}, {GifFrame{{1, 1}, "\1"}});
    }
    void aHugePictureIsRefusedFromItsHeader()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        write(name, content);
        const qint64 before = peakMiB();
        const ImageReading reading = readImage(m_dir.filePath(name));
        QCOMPARE(reading.error, QStringLiteral("obrázek je příliš velký (20000 × 20000 bodů)"));
        QCOMPARE(reading.frames.size(), size_t(0));
        QCOMPARE_LT(peakMiB() - before, 64); // the picture alone would be 400 MiB or more
    }

    // A picture larger than the kept side is kept reduced by a whole factor (the PNG row by
    // row, the JPEG as it decodes, the others once decoded), says its own size, and lights
    // the matrix as the whole picture does: the same cell levels, to the rounding. 2600 x
    // 1500 reduces by 3, so the last box of a row and of a column is a partial one.
    void aLargePictureIsKeptReducedAndLightsAsTheWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("PNG, 16-bit RGBA with see-through parts") << "big16.png" << int(QImage::Format_RGBA64) << 1;
        QTest::newRow("PNG, 8-bit RGBA") << "big8.png" << int(QImage::Format_ARGB32) << 1;
        QTest::newRow("PNG, grey") << "grey.png" << int(QImage::Format_Grayscale8) << 1;
        QTest::newRow("PNG, palette") << "palette.png" << int(QImage::Format_Indexed8) << 1;
        QTest::newRow("BMP") << "big.bmp" << int(QImage::Format_RGB32) << 1;
        // Held as its decoder gives it, a byte a point, and reduced a strip of rows at a time.
        QTest::newRow("BMP, palette") << "palette.bmp" << int(QImage::Format_Indexed8) << 1;
        QTest::newRow("JPEG") << "big.jpg" << int(QImage::Format_RGB32) << 3;
    }
    void aLargePictureIsKeptReducedAndLightsAsTheWhole()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        QFETCH(int, tolerance);
        const QSize size(2600, 1500);
        QImage whole(size, QImage::Format_ARGB32);
        whole.fill(Qt::white);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const bool ink = (x / 173 + y / 211) % 3 == 0;
                const int grey = ink ? 20 : 60 + (x * 190) / size.width();
                const int alpha = (x > 1900 && y < 400) ? 90 : 255; // see-through where it can be
                whole.setPixel(x, y, qRgba(grey, grey / 2 + 40, 255 - grey, alpha));
            }
        }
        QImage saved = whole.convertToFormat(QImage::Format(format), Qt::ThresholdDither);
        const QString path = m_dir.filePath(name);
        QVERIFY(saved.save(path, nullptr, 95));
        // What the whole picture gives, as its own reader decodes it, held whole.
        ImageLimits wholeKept;
        wholeKept.keptSide = 0;
        const ImageReading full = readImage(path, wholeKept);
        QCOMPARE(full.frames.size(), size_t(1));
        QCOMPARE(full.frames[0].image.size(), size);

        const ImageReading reading = readImage(path);
        QCOMPARE(reading.error, QString());
        QCOMPARE(reading.frames.size(), size_t(1));
        QCOMPARE(reading.size, size);
        QCOMPARE(reading.frames[0].image.size(), QSize(867, 500));
        const GrayLevels want = grayLevels(full.frames[0].image);
        const GrayLevels got = grayLevels(reading.frames[0].image);
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r)
                QVERIFY2(std::abs(int(got[c][r]) - int(want[c][r])) <= tolerance,
                         qPrintable(QStringLiteral("cell %1,%2: %3 kept reduced, %4 whole")
                                        .arg(c + 1)
                                        .arg(r + 1)
                                        .arg(got[c][r])
                                        .arg(want[c][r])));
    }

    // A large PNG cut off in its pixel data is refused as damaged, as a small one is.
    void aLargeCutOffPngIsRefused()
    {
        QImage whole(2600, 1500, QImage::Format_RGB32);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                whole.setPixel(x, y, qRgb(x % 251, y % 241, (x * y) % 239));
        const QString path = m_dir.filePath(QStringLiteral("cut.png"));
        QVERIFY(whole.save(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() / 2));
        file.close();
        const ImageReading reading = readImage(path);
        QCOMPARE(reading.frames.size(), size_t(0));
        QCOMPARE(reading.error, QStringLiteral("soubor je poškozený nebo neúplný"));
    }

    // Our own GIFs and PNGs open as the frames and times saved, whatever the threshold and
    // invert; more frames than another animation may bring, and a sheet too large to keep
    // whole for the preview, all the same.
    void ourPicturesOpenAsSaved_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Frames>("saved");
        const Pattern heart{0x0C, 0x1E, 0x3E, 0x7C, 0x7C, 0x3E, 0x1E, 0x0C};
        const Pattern all{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        const Frames five{
            {heart, 125}, {{0x01}, 10}, {all, 60000}, {Pattern{}, 104}, {{0, 0, 0, 0, 0, 0, 0, 0x80}, 333}};
        QTest::newRow("GIF, five frames, times not in hundredths") << animationAsGif(five).bytes << five;
        Frames many;
        for (int i = 0; i < 1200; ++i)
            many.push_back({Pattern{quint8(i), quint8(i >> 8), 0, 0, 0, 0, 0, quint8(255 - i % 256)}, 10 + i});
        QTest::newRow("GIF, 1200 frames") << animationAsGif(many).bytes << many;
        const Frame one{heart, 1234};
        QTest::newRow("PNG, one frame") << pictureAsPng(framePicture(one.columns),
                                                        PictureMarker{PictureMarker::Layout::Frames, ledPitch, {1234}})
                                               .bytes
                                        << Frames{one};
        const auto sheet = [](const Frames &frames) {
            PictureMarker marker{PictureMarker::Layout::Sheet, sheetLayout(int(frames.size())).pitch, {}};
            for (const Frame &f : frames)
                marker.ms.push_back(f.ms);
            return pictureAsPng(sheetPicture(frames), marker).bytes;
        };
        QTest::newRow("PNG, a sheet of five") << sheet(five) << five;
        const Frames three{
            {{1, 2, 3, 4, 5, 6, 7, 8}, 150}, {{1, 2, 3, 4, 5, 6, 7, 9}, 100}, {{1, 0, 3, 0, 5, 0, 7, 0}, 120}};
        QTest::newRow("PNG, a sheet of three") << sheet(three) << three;
        const Frames sheetOf400(many.begin(), many.begin() + 400);
        QTest::newRow("PNG, a sheet of 400, larger than a preview keeps") << sheet(sheetOf400) << sheetOf400;
    }
    void ourPicturesOpenAsSaved()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Frames, saved);
        const ImageReading reading = readImageBytes(bytes);
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QVERIFY(reading.own);
        QCOMPARE(reading.frames.size(), size_t(1)); // the first picture, to look at
        for (int threshold : {0, defaultImageThreshold, 255})
            for (bool invert : {false, true})
                QCOMPARE(toFrames(reading, threshold, invert), saved);
    }

    // One of ours painted over since, or its marker on another picture: read as any picture.
    void ourMarkerOnWhatItDoesNotDescribe_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Pattern>("atTheDefaultThreshold");
        const Pattern heart{0x0C, 0x1E, 0x3E, 0x7C, 0x7C, 0x3E, 0x1E, 0x0C};
        const PictureMarker one{PictureMarker::Layout::Frames, ledPitch, {100}};
        QImage painted = framePicture(heart).convertToFormat(QImage::Format_RGB32);
        const QPoint centre = ledCentre(2, 2);
        for (int y = -3; y <= 3; ++y)
            for (int x = -3; x <= 3; ++x)
                painted.setPixel(centre + QPoint(x, y), qRgb(255, 255, 255));
        // The dark ground lights every cell, the white paint not.
        QTest::newRow("an LED painted white")
            << pictureAsPng(painted, one).bytes << Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        QTest::newRow("another size") << pictureAsPng(inked({80, 80}, {{0, 0, 10, 10}}), one).bytes << Pattern{0x01};
        QTest::newRow("frames the marker does not count")
            << pictureAsPng(framePicture(heart), PictureMarker{PictureMarker::Layout::Sheet, ledPitch, {100, 100}})
                   .bytes
            << Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    }
    void ourMarkerOnWhatItDoesNotDescribe()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Pattern, atTheDefaultThreshold);
        const ImageReading reading = readImageBytes(bytes);
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QVERIFY(!reading.own);
        QCOMPARE(toFrames(reading, defaultImageThreshold, false), (Frames{{atTheDefaultThreshold, defaultFrameMs}}));
    }

private:
    void write(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(ImageImportTest)
#include "imageimport_test.moc"
