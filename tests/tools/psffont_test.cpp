#include "psffont.h"

#include <QTest>

using namespace ledterm;

namespace {

QByteArray le32(quint32 v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
    return b;
}

QByteArray le16(quint16 v)
{
    return QByteArray() + char(v & 0xFF) + char(v >> 8);
}

// A PSF1 font of 256 eight-row glyphs: glyph 0 is 'A' and Cyrillic А, and the sequence
// A + combining acute; glyph 1 is 'B', its top-left and bottom-right pixels lit; the
// others stand for nothing.
QByteArray psf1(quint8 mode = 0x02)
{
    QByteArray f = QByteArray("\x36\x04", 2) + char(mode) + char(8);
    QByteArray glyphs(256 * 8, 0);
    glyphs[8] = char(0x80);
    glyphs[15] = char(0x01);
    f += glyphs;
    f += le16('A') + le16(0x0410) + le16(0xFFFE) + le16('A') + le16(0x0301) + le16(0xFFFF);
    f += le16('B') + le16(0xFFFF);
    for (int g = 2; g < 256; ++g)
        f += le16(0xFFFF);
    return f;
}

// A PSF2 font of two glyphs, twelve pixels wide (two bytes a row) and ten high; glyph 1's
// pixel at x 9, y 3 is lit. Glyph 0 is 'ř' and, in a sequence, r + caron; glyph 1 is '☃'
// and '😀'.
QByteArray psf2(quint32 flags = 1, quint32 charSize = 20)
{
    QByteArray f = le32(0x864AB572) + le32(0) + le32(32) + le32(flags) + le32(2) + le32(charSize) + le32(10) + le32(12);
    QByteArray glyphs(2 * 20, 0);
    glyphs[20 + 3 * 2 + 1] = char(0x40);
    f += glyphs;
    f += QByteArray("ř") + char(0xFE) + QByteArray("r\xcc\x8c") + char(0xFF);
    f += QByteArray("☃😀") + char(0xFF);
    return f;
}

} // namespace

class PsfFontTest : public QObject {
    Q_OBJECT
private slots:
    void readsPsf1()
    {
        const PsfReading reading = readPsf(psf1());
        QCOMPARE(reading.error, QString());
        QVERIFY(reading.font);
        const PsfFont &font = *reading.font;
        QCOMPARE(font.width, 8);
        QCOMPARE(font.height, 8);
        QCOMPARE(font.glyphs.size(), size_t(256));
        const std::map<char32_t, int> expected{{U'A', 0}, {U'А', 0}, {U'B', 1}};
        QCOMPARE(font.glyphOf, expected); // the sequence's combining acute is not a glyph of its own
        QVERIFY(font.pixel(1, 0, 0));
        QVERIFY(font.pixel(1, 7, 7));
        QVERIFY(!font.pixel(1, 1, 0));
        QVERIFY(!font.pixel(1, 7, 6));
        QVERIFY(!font.pixel(0, 0, 0));
    }

    void readsPsf1With512Glyphs()
    {
        QByteArray f = psf1(0x03);
        f.insert(4 + 256 * 8, QByteArray(256 * 8, 0));
        for (int g = 256; g < 512; ++g)
            f += le16(0xFFFF);
        const PsfReading reading = readPsf(f);
        QVERIFY(reading.font);
        QCOMPARE(reading.font->glyphs.size(), size_t(512));
        QCOMPARE(reading.font->glyphOf.at(U'B'), 1);
    }

    void readsPsf2()
    {
        const PsfReading reading = readPsf(psf2());
        QCOMPARE(reading.error, QString());
        QVERIFY(reading.font);
        const PsfFont &font = *reading.font;
        QCOMPARE(font.width, 12);
        QCOMPARE(font.height, 10);
        QCOMPARE(font.bytesPerRow, 2);
        const std::map<char32_t, int> expected{{U'ř', 0}, {U'☃', 1}, {U'😀', 1}};
        QCOMPARE(font.glyphOf, expected);
        QVERIFY(font.pixel(1, 9, 3));
        QVERIFY(!font.pixel(1, 8, 3));
        QVERIFY(!font.pixel(1, 1, 3)); // the same bit of the row's first byte
        QVERIFY(!font.pixel(0, 9, 3));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        const QString cut = QStringLiteral("the file ends inside the glyphs");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("not a PSF1 or PSF2 font");
        QTest::newRow("a GIF") << QByteArray("GIF89a") << QStringLiteral("not a PSF1 or PSF2 font");
        QTest::newRow("PSF1 without a table") << psf1(0x00) << QStringLiteral("the font has no Unicode table");
        QTest::newRow("PSF1 cut in the glyphs") << psf1().left(100) << cut;
        QTest::newRow("PSF1 cut in the table") << psf1().chopped(2) << QStringLiteral("the Unicode table is cut short");
        QTest::newRow("PSF2 without a table") << psf2(0) << QStringLiteral("the font has no Unicode table");
        QTest::newRow("PSF2 glyph size not its rows")
            << psf2(1, 19) << QStringLiteral("the header does not describe a usable font");
        QTest::newRow("PSF2 cut in the glyphs") << psf2().left(40) << cut;
        QTest::newRow("PSF2 cut in the table")
            << psf2().chopped(1) << QStringLiteral("the Unicode table is cut short or not UTF-8");
        QByteArray badUtf8 = psf2();
        badUtf8[32 + 40 + 1] = 'x'; // the second byte of ř
        QTest::newRow("PSF2 table not UTF-8")
            << badUtf8 << QStringLiteral("the Unicode table is cut short or not UTF-8");
    }
    void refused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        const PsfReading reading = readPsf(file);
        QVERIFY(!reading.font);
        QCOMPARE(reading.error, error);
    }
};

QTEST_GUILESS_MAIN(PsfFontTest)
#include "psffont_test.moc"
