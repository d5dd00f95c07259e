/*
 * Replays register writes on a display driver model and checks its visible columns, shutdown state
 * and brightness, then checks the text made from such writes. The table-driven tests build their
 * state afresh for each row, so no row depends on another. The pairing test instead feeds one
 * object throughout, because a held address and the write count carry over from byte to byte. Time
 * is passed in as plain numbers, so nothing here waits.
 */
#include "bytes.h"
#include "module/max7219.h"
#include "module/picaxeside.h"

#include <QTest>

#include <vector>

using namespace ledemu;
using ledterm::test::bytesOf;

namespace {

using Writes = std::vector<std::pair<int, int>>;

// Columns count from 1 but the bytes from 0, so column c lands at index c - 1. The result has
// eight bytes even when everything is dark.
QByteArray shownColumns(const Max7219 &d)
{
    QByteArray shown;
    for (int c = 1; c <= 8; ++c)
        shown.append(char(d.shown(c)));
    return shown;
}

} // namespace

// Lets the list of writes be stored in a test data column and fetched back. The macro specializes
// a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Writes)

// The driver model against the data sheet's register map, one row per behaviour.
class Max7219Test : public QObject {
    Q_OBJECT
private slots:
    // Each row starts from power-on, in shutdown with scan limit 0. A row that expects lit columns
    // must therefore write 1 to register 12, and raise register 11 to see past column 1, unless
    // display test is on.
    void registers_data()
    {
        QTest::addColumn<Writes>("writes");
        QTest::addColumn<QByteArray>("shown"); // columns 1..8, bit r-1 = row r
        QTest::addColumn<bool>("shutdown");
        QTest::addColumn<int>("dutyThirtySeconds");

        const QByteArray dark(8, 0);
        QTest::newRow("power-on: shutdown, lowest intensity") << Writes{} << dark << true << 1;
        QTest::newRow("digits written in shutdown stay dark") << Writes{{1, 0xFF}, {11, 7}} << dark << true << 1;
        QTest::newRow("normal operation, scan limit 0: only column 1")
            << Writes{{1, 0xFF}, {2, 0xFF}, {12, 1}} << bytesOf({0xFF, 0, 0, 0, 0, 0, 0, 0}) << false << 1;
        QTest::newRow("scan limit 7: all eight columns")
            << Writes{{12, 1}, {11, 7}, {1, 0x18}, {8, 0x81}} << bytesOf({0x18, 0, 0, 0, 0, 0, 0, 0x81}) << false << 1;
        // 0xFA & 7 is 2, so columns 1 to 3 are scanned: column 3 shows its 4, while the 8 written
        // to column 4 stays dark.
        QTest::newRow("scan limit: only D2..D0 count")
            << Writes{{12, 1}, {11, 0xFA}, {1, 1}, {3, 4}, {4, 8}} << bytesOf({1, 0, 4, 0, 0, 0, 0, 0}) << false << 1;
        QTest::newRow("shutdown: only D0 counts")
            << Writes{{12, 0xF1}, {1, 2}} << bytesOf({2, 0, 0, 0, 0, 0, 0, 0}) << false << 1;
        // 0xFE has bit 0 clear, which is enough to shut down although every other bit is set.
        QTest::newRow("shutdown again keeps the digits, shows nothing")
            << Writes{{12, 1}, {1, 2}, {12, 0xFE}} << dark << true << 1;
        // Display test overrides the output without ending shutdown, hence all columns lit and the
        // flag still true. The duty is 31 although the intensity is still the lowest.
        QTest::newRow("display test lights all, even in shutdown, at full duty")
            << Writes{{1, 2}, {15, 1}} << QByteArray(8, char(0xFF)) << true << 31;
        QTest::newRow("display test off restores what was there")
            << Writes{{12, 1}, {1, 2}, {15, 1}, {15, 0}} << bytesOf({2, 0, 0, 0, 0, 0, 0, 0}) << false << 1;
        // 0xF3 keeps only its low four bits, 3, and 2 * 3 + 1 gives 7.
        QTest::newRow("intensity: D3..D0, duty (2n+1)/32") << Writes{{10, 0xF3}} << dark << true << 7;
        QTest::newRow("intensity 15") << Writes{{10, 15}} << dark << true << 31;
        QTest::newRow("address: the upper four bits do not matter")
            << Writes{{0x5C, 1}, {0xF1, 0xAA}} << bytesOf({0xAA, 0, 0, 0, 0, 0, 0, 0}) << false << 1;
        QTest::newRow("no-op, 0x0D and 0x0E change nothing") << Writes{{12, 1}, {1, 3}, {0, 0xFF}, {13, 0}, {14, 0xFF}}
                                                             << bytesOf({3, 0, 0, 0, 0, 0, 0, 0}) << false << 1;
        // The same data, 8, goes to both columns: bit 0 of the decode register turns column 1 into
        // the glyph 0x7F, while column 2 keeps the raw 0x08.
        QTest::newRow("Code B on digit 0 only: 8 lights A..G, digit 1 raw")
            << Writes{{12, 1}, {11, 1}, {9, 0x01}, {1, 0x08}, {2, 0x08}} << bytesOf({0x7F, 0x08, 0, 0, 0, 0, 0, 0})
            << false << 1;
        // The low four bits of 0xFF select code 15, the blank, so only the decimal point from D7
        // remains: 0x80.
        QTest::newRow("Code B blank with decimal point; upper data bits but D7 ignored")
            << Writes{{12, 1}, {9, 0xFF}, {1, 0xFF}} << bytesOf({0x80, 0, 0, 0, 0, 0, 0, 0}) << false << 1;
    }

    void registers()
    {
        QFETCH(Writes, writes);
        QFETCH(QByteArray, shown);
        QFETCH(bool, shutdown);
        QFETCH(int, dutyThirtySeconds);
        Max7219 d;
        for (const auto &[address, data] : writes)
            d.write(uint8_t(address), uint8_t(data));
        QCOMPARE(shownColumns(d).toHex(' '), shown.toHex(' '));
        QCOMPARE(d.inShutdown(), shutdown);
        // Brightness is a fraction of full duty, so scaling by 32 gives the odd numerators of the
        // table, 1 to 31.
        QCOMPARE(d.brightness() * 32, double(dutyThirtySeconds));
        // The matrix is the columns: bit r-1 of column c lights row r.
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 8; ++r)
                QCOMPARE(d.lit(c, r), bool((quint8(shown[c - 1]) >> (r - 1)) & 1));
    }

    void codeBFont()
    {
        // DP A B C D E F G as bits 7..0, for 0-9, -, E, H, L, P, blank.
        const int segments[16] = {0x7E, 0x30, 0x6D, 0x79, 0x33, 0x5B, 0x5F, 0x70,
                                  0x7F, 0x7B, 0x01, 0x4F, 0x37, 0x0E, 0x67, 0x00};
        for (int code = 0; code < 16; ++code) {
            QCOMPARE(int(Max7219::codeB(uint8_t(code))), segments[code]);
            // Bits 4 to 6 set must not change the glyph; bit 7 below adds only the point, so code
            // 1 goes from 0x30 to 0xB0.
            QCOMPARE(int(Max7219::codeB(uint8_t(code | 0x70))), segments[code]);
            QCOMPARE(int(Max7219::codeB(uint8_t(code | 0x80))), segments[code] | 0x80);
        }
    }

    void bytesPairUpAddressThenData()
    {
        PicaxeSide side;
        QVERIFY(!side.receive(1, 0.0));
        QVERIFY(side.holdsAddress());
        QCOMPARE(side.heldAddress(), uint8_t(1));
        const auto write = side.receive(24, 5.0);
        QVERIFY(write);
        QCOMPARE(write->address, uint8_t(1));
        QCOMPARE(write->data, uint8_t(24));
        QCOMPARE(write->addressAtMs, 0.0);
        QCOMPARE(write->dataAtMs, 5.0);
        QVERIFY(!side.holdsAddress());
        QCOMPARE(side.driver().digit(1), uint8_t(24));
        // No framing and no timeout: a lone byte waits however long for its partner.
        QVERIFY(!side.receive(12, 10.0));
        // The data comes 59990 ms after its address and still completes the pair, 12 with 1, which
        // takes the driver out of shutdown.
        QVERIFY(side.receive(1, 60000.0));
        QVERIFY(!side.driver().inShutdown());
        // Counts completed pairs, not bytes: four bytes came in.
        QCOMPARE(side.writes(), 2L);
    }

    void echoLinesNameTheRegister_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("data");
        QTest::addColumn<QString>("line");
        QTest::newRow("digit") << 1 << 24 << "D1=24\r\n";
        QTest::newRow("digit 8") << 8 << 255 << "D8=255\r\n";
        QTest::newRow("shutdown") << 12 << 1 << "SHUTDOWN=1\r\n";
        QTest::newRow("scan limit") << 11 << 7 << "SCANLIMIT=7\r\n";
        QTest::newRow("intensity") << 10 << 8 << "INTENSITY=8\r\n";
        QTest::newRow("decode") << 9 << 0 << "DECODE=0\r\n";
        QTest::newRow("display test") << 15 << 1 << "TEST=1\r\n";
        QTest::newRow("no-op") << 0 << 0 << "NOOP=0\r\n";
        QTest::newRow("no register") << 13 << 2 << "R13=2\r\n";
        QTest::newRow("upper address bits") << 0xF1 << 3 << "D1=3\r\n";
    }
    void echoLinesNameTheRegister()
    {
        QFETCH(int, address);
        QFETCH(int, data);
        QFETCH(QString, line);
        // The two zeros are the arrival times, which the echo line leaves out.
        QCOMPARE(QString::fromStdString(echoLine({uint8_t(address), uint8_t(data), 0, 0})), line);
    }

    void stateLineCarriesTheMatrix()
    {
        Max7219 d;
        d.write(12, 1);
        d.write(1, 0x81);
        // The write supplies the register name and times, the driver the matrix, so the write is
        // applied to the driver beforehand. 0x81 has bits 0 and 7 set, so rows 1 and 8 begin with
        // a 1, column 1 being leftmost.
        const QString line = QString::fromStdString(stateLine({1, 0x81, 1.5, 2.25}, d));
        QVERIFY2(line.contains(u"\"register\":\"D1\""), qPrintable(line));
        QVERIFY2(line.contains(u"\"addressAtMs\":1.500,\"dataAtMs\":2.250"), qPrintable(line));
        QVERIFY2(line.contains(u"\"shutdown\":false"), qPrintable(line));
        QVERIFY2(line.contains(u"\"rows\":[\"10000000\",\"00000000\",\"00000000\",\"00000000\",\"00000000\","
                               u"\"00000000\",\"00000000\",\"10000000\"]"),
                 qPrintable(line));
    }
};

QTEST_APPLESS_MAIN(Max7219Test)
#include "max7219_test.moc"
