/*
 * Feeds byte streams to a DeviceShadow and checks what it then believes of the device: the value
 * of each column, an address still waiting for its data, and whether the display is on. Bytes pair
 * up as address, then data, and the pairing carries over from one feed to the next. Something
 * never written stays unknown, which is not the same as zero; columnsToSend depends on that
 * difference when it picks the columns to write. A reset puts the shadow back to knowing nothing.
 */
#include "device/deviceshadow.h"

#include <QTest>

#include "bytes.h"

using namespace ledterm;
using ledterm::test::bytesOf;

namespace {

using Columns = std::array<quint8, 8>;

// The shadow's columns as text, "-" for one not known: "1 - - - - - - 255".
QString known(const DeviceShadow &s)
{
    QStringList parts;
    // Indexes run from 0 while the column addresses run from 1: a write to address 8 shows up in
    // column(7), the last part.
    for (int c = 0; c < 8; ++c)
        parts << (s.column(c) ? QString::number(*s.column(c)) : QStringLiteral("-"));
    return parts.join(u' ');
}

} // namespace

Q_DECLARE_METATYPE(std::vector<int>)

class DeviceShadowTest : public QObject {
    Q_OBJECT
private slots:
    void pairsFromTheStream_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<int>("waiting"); // the address that waits, -1 for none
        QTest::newRow("nothing sent") << QByteArray() << "- - - - - - - -" << -1;
        QTest::newRow("first and last column") << bytesOf({1, 0x81, 8, 0xFF}) << "129 - - - - - - 255" << -1;
        QTest::newRow("a later write to the same column wins") << bytesOf({3, 7, 3, 9}) << "- - 9 - - - - -" << -1;
        QTest::newRow("an address left waiting") << bytesOf({2, 5, 4}) << "- 5 - - - - - -" << 4;
        // After the pair 4, 1 the byte 2 is an address again, so column 4 holds 1 and 2 waits.
        QTest::newRow("the waiting address's data is whatever comes next")
            << bytesOf({4, 1, 2}) << "- - - 1 - - - -" << 2;
        QTest::newRow("a data byte that looks like an address is data")
            << bytesOf({5, 6, 6, 5}) << "- - - - 6 5 - -" << -1;
        // The pair 10, 0, 99 would misalign if 0 were skipped as a lone byte: the no-op takes 99
        // as its data, and 2, 20 remains a pair.
        QTest::newRow("a no-op pair between changes no column")
            << bytesOf({1, 10, 0, 99, 2, 20}) << "10 20 - - - - - -" << -1;
        QTest::newRow("control registers change no column")
            << bytesOf({0x09, 0, 0x0A, 7, 0x0B, 7, 0x0C, 1, 0x0F, 0, 0x0D, 3, 0x0E, 4}) << "- - - - - - - -" << -1;
        // Only the low four bits select: 0x11 is column 1, 0xF8 is column 8, and 0x10 is address
        // 0, a no-op that swallows 55.
        QTest::newRow("the high nibble of an address is ignored")
            << bytesOf({0x11, 1, 0xF8, 8, 0x10, 55}) << "1 - - - - - - 8" << -1;
        // The waiting address is reported as it was sent, 0x37, not cut down to its low nibble 7.
        QTest::newRow("an address waits after a no-op pair") << bytesOf({0, 0, 0x37}) << "- - - - - - - -" << 0x37;
    }
    void pairsFromTheStream()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, columns);
        QFETCH(int, waiting);
        // The same stream goes in once as a block and once byte by byte; both shadows must end in
        // the same state.
        DeviceShadow byBulk;
        byBulk.feed(stream);
        DeviceShadow byByte;
        for (char b : stream)
            byByte.feed(quint8(b));
        for (const DeviceShadow *s : {&byBulk, &byByte}) {
            QCOMPARE(known(*s), columns);
            QCOMPARE(s->addressWaiting(), waiting >= 0);
            // The -1 of the table has to become nullopt before the cast, or it would turn into the
            // address 255.
            QCOMPARE(s->waitingAddress(), waiting >= 0 ? std::optional<quint8>(quint8(waiting)) : std::nullopt);
        }
    }

    // A pair split across two sends is still one pair.
    void aPairMaySpanTwoFeeds()
    {
        DeviceShadow s;
        // 1, 2 is complete and 3 waits. The next feed starts with its data, 4, and leaves 5
        // waiting in turn.
        s.feed(bytesOf({1, 2, 3}));
        QCOMPARE(s.waitingAddress(), std::optional<quint8>(3));
        s.feed(bytesOf({4, 5}));
        QCOMPARE(known(s), QStringLiteral("2 - 4 - - - - -"));
        QCOMPARE(s.waitingAddress(), std::optional<quint8>(5));
    }

    void columnsToSend_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<Columns>("wanted");
        QTest::addColumn<std::vector<int>>("expected");
        const Columns smiley{0x3C, 0x42, 0xA5, 0x81, 0xA5, 0x99, 0x42, 0x3C};
        // The stream that writes the whole smiley: 1, 0x3C, 2, 0x42 and so on up to 8, 0x3C.
        QByteArray all;
        for (int c = 0; c < 8; ++c)
            all.append(char(c + 1)).append(char(smiley[size_t(c)]));
        QTest::newRow("nothing known: all eight") << QByteArray() << smiley << std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
        // The dark pattern is all zeros, yet an unknown column must not pass for a zero one, or
        // whatever the device shows would stay lit.
        QTest::newRow("nothing known, a dark pattern: still all eight")
            << QByteArray() << Columns{} << std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("all as wanted: none") << all << smiley << std::vector<int>{};
        // Against the smiley, column 6 goes from 0x42 to 0x00 and column 7 from 0x3C to 0x3D; the
        // other six match.
        QTest::newRow("two differ, in column order")
            << all << Columns{0x3C, 0x42, 0xA5, 0x81, 0xA5, 0x99, 0x00, 0x3D} << std::vector<int>{6, 7};
        // Addresses 8, 2 and 5 make columns 7, 1 and 4 known as 0, which is what is wanted. The
        // remaining five are unknown and come back in ascending order.
        QTest::newRow("written out of order, unknown ones sent")
            << bytesOf({8, 0, 2, 0, 5, 0}) << Columns{} << std::vector<int>{0, 2, 3, 5, 6};
        // Address 3 waits for new data, but until that arrives column 2 keeps its known value and
        // needs no write.
        QTest::newRow("an address waiting knows nothing of its column yet")
            << all + bytesOf({3}) << smiley << std::vector<int>{};
        QTest::newRow("a no-op pair does not make a column known")
            << bytesOf({0, 0x3C}) << Columns{0x3C, 0, 0, 0, 0, 0, 0, 0} << std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    }
    void columnsToSend()
    {
        QFETCH(QByteArray, stream);
        QFETCH(Columns, wanted);
        QFETCH(std::vector<int>, expected);
        DeviceShadow s;
        s.feed(stream);
        QCOMPARE(s.columnsToSend(wanted), expected);
    }

    // On only once the shutdown register took D0 = 1, since the port opened.
    void whetherTheDisplayIsOn_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<bool>("on");
        QTest::newRow("nothing sent: maybe in shutdown") << QByteArray() << false;
        QTest::newRow("columns alone do not switch it on") << bytesOf({1, 255, 2, 255}) << false;
        QTest::newRow("switched on") << bytesOf({12, 1}) << true;
        QTest::newRow("switched on, then off") << bytesOf({12, 1, 12, 0}) << false;
        // 0xFE has every bit set except D0, so a test for "not zero" would get this row wrong.
        QTest::newRow("only D0 counts") << bytesOf({12, 0xFE}) << false;
        QTest::newRow("D0 with other bits") << bytesOf({12, 0x81}) << true;
        QTest::newRow("through the high nibble of the address") << bytesOf({0xFC, 1}) << true;
        QTest::newRow("the address alone, its data not yet come") << bytesOf({12}) << false;
        // Here 12 is the data of column 1, and the 1 after it merely waits as an address.
        QTest::newRow("12 as data is no shutdown write") << bytesOf({1, 12, 1}) << false;
        QTest::newRow("display test lights but is not on") << bytesOf({15, 1}) << false;
    }
    void whetherTheDisplayIsOn()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, on);
        DeviceShadow s;
        s.feed(stream);
        QCOMPARE(s.displayOn(), on);
    }

    void resetForgetsEverything()
    {
        DeviceShadow s;
        // Sets every kind of state before the reset: two columns, the display on, and 5 as a
        // waiting address.
        s.feed(bytesOf({1, 2, 3, 4, 12, 1, 5}));
        QVERIFY(s.displayOn());
        s.reset();
        QVERIFY(!s.displayOn());
        QCOMPARE(known(s), QStringLiteral("- - - - - - - -"));
        QVERIFY(!s.addressWaiting());
        QCOMPARE(s.waitingAddress(), std::nullopt);
        // The next byte after a reset is an address again, not the old address's data.
        s.feed(bytesOf({6, 7}));
        QCOMPARE(known(s), QStringLiteral("- - - - - 7 - -"));
    }
};

QTEST_GUILESS_MAIN(DeviceShadowTest)
#include "deviceshadow_test.moc"
