/*
 * Checks how bytes for the display are read back: RegisterPairing sorts a stream into addresses
 * and data by position alone, and describeRegisterWrite puts one such pair into Czech words. The
 * words keep the numbers as sent and add what the device takes from them when it reads fewer bits.
 */
#include "device/registerpairing.h"
#include "device/registerwrite.h"

#include <QTest>

using namespace ledterm;

// Each register write in the words of the log, and the pairing the device makes of bytes.
class RegisterWriteTest : public QObject {
    Q_OBJECT
private slots:
    void names_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("data");
        QTest::addColumn<QString>("words");
        QTest::newRow("first column") << 1 << 129 << "sloupec 1 = 129 (10000001)";
        // The bits are padded to eight digits, so a digit's place always stands for the same bit.
        QTest::newRow("a column, leading zeros") << 3 << 63 << "sloupec 3 = 63 (00111111)";
        QTest::newRow("last column, dark") << 8 << 0 << "sloupec 8 = 0 (00000000)";
        QTest::newRow("no-op") << 0 << 2 << "no-op";
        QTest::newRow("decode mode") << 9 << 0 << "dekódování: 0";
        QTest::newRow("intensity") << 10 << 7 << "jas: 7";
        // 200 is 11001000 and its low four bits are 1000, that is 8. The 7 above fits in four bits
        // and gets no such note.
        QTest::newRow("intensity reads four bits") << 10 << 200 << "jas: 200 (platí 8)";
        QTest::newRow("scan limit, all columns") << 11 << 7 << "počet sloupců: 7 (sloupce 1–8)";
        QTest::newRow("scan limit, one column") << 11 << 0 << "počet sloupců: 0 (jen sloupec 1)";
        // 10 is 1010 and its low three bits are 010, that is 2. The limit counts from 0, so
        // columns 1 to 3 are on.
        QTest::newRow("scan limit reads three bits") << 11 << 10 << "počet sloupců: 10 (sloupce 1–3)";
        QTest::newRow("shutdown: on") << 12 << 1 << "vypnutí: 1 (displej zapnut)";
        QTest::newRow("shutdown: off") << 12 << 0 << "vypnutí: 0 (displej vypnut)";
        // Bit 0 of 2 is 0, so this is off although the data is not zero.
        QTest::newRow("shutdown reads bit 0") << 12 << 2 << "vypnutí: 2 (displej vypnut)";
        QTest::newRow("display test off") << 15 << 0 << "test displeje: 0";
        QTest::newRow("display test on") << 15 << 1 << "test displeje: 1 (svítí všechny LED)";
        QTest::newRow("13 is no register") << 13 << 5 << "adresa 13 není registr (data 5)";
        QTest::newRow("14 is no register") << 14 << 255 << "adresa 14 není registr (data 255)";
        // The chip ignores the address's upper four bits: 28 switches the display as 12 does.
        QTest::newRow("upper bits ignored") << 28 << 1 << "adresa 28 se čte jako 12: vypnutí: 1 (displej zapnut)";
        // 0x93 is 147; its low four bits are 0011, column 3.
        QTest::newRow("upper bits to a column") << 0x93 << 24 << "adresa 147 se čte jako 3: sloupec 3 = 24 (00011000)";
        QTest::newRow("upper bits to no register")
            << 0xFE << 1 << "adresa 254 se čte jako 14: adresa 14 není registr (data 1)";
    }
    void names()
    {
        QFETCH(int, address);
        QFETCH(int, data);
        QFETCH(QString, words);
        // The table holds int; its rows stay within 0 to 255, so the casts lose nothing.
        QCOMPARE(describeRegisterWrite(quint8(address), quint8(data)), words);
    }

    void pairsAddressThenDataWhoeverSendsThem()
    {
        RegisterPairing pairing;
        // A lone 1 waits as an address; the all-LEDs-off sequence after it pairs shifted.
        QList<int> completes;
        for (int b : {1, 1, 0, 2, 0}) {
            // take() gives the waiting address when this byte is its data, and nothing when the
            // byte itself becomes the waiting address.
            const auto address = pairing.take(quint8(b));
            completes << (address ? int(*address) : -1);
        }
        // 1 waits, 1 is its data, 0 waits, 2 is its data, the last 0 waits. No pair is noted as -1
        // because 0 is a valid address.
        QCOMPARE(completes, QList<int>({-1, 1, -1, 0, -1}));
        QVERIFY(pairing.addressWaits());
        // Forgets the waiting 0. Without this, 12 would be taken as its data and 1 would wait as
        // an address.
        pairing.restart();
        QVERIFY(!pairing.addressWaits());
        QCOMPARE(pairing.take(12), std::optional<quint8>());
        QCOMPARE(pairing.take(1), std::optional<quint8>(12));
    }
};

QTEST_GUILESS_MAIN(RegisterWriteTest)
#include "registerwrite_test.moc"
