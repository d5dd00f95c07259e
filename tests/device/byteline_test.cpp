/*
 * Checks how a typed line becomes bytes, and what is reported when it cannot. Both tests are
 * table-driven, the _data slot supplying rows for the slot of the same name. The first expects a
 * list of values and no error; the second expects a reason, a place and no bytes. Tokens count
 * from 1, but positions are character offsets from 0.
 */
#include "device/byteline.h"

#include <QTest>

using namespace ledterm;

using Bytes = QList<int>;
// Makes the enum a metatype, so that a test column can hold it and QFETCH can take it out.
Q_DECLARE_METATYPE(ByteLineError::Reason)

class ByteLineTest : public QObject {
    Q_OBJECT
private slots:
    void reads_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Bytes>("bytes");
        QTest::newRow("decimal and $ hex, spaces") << "11 7 $0C 1" << Bytes{11, 7, 12, 1};
        QTest::newRow("commas with spaces") << "15,0, 9,0, 11,7" << Bytes{15, 0, 9, 0, 11, 7};
        QTest::newRow("0x and 0b, either case") << "0x0f 0XFF 0b1001 0B0" << Bytes{15, 255, 9, 0};
        QTest::newRow("% binary") << "%10000001 %0" << Bytes{129, 0};
        // A run of separators counts as one: the doubled comma puts no zero between 1 and 2.
        QTest::newRow("tabs, runs of separators") << "\t1 ,, 2\t " << Bytes{1, 2};
        QTest::newRow("the bounds") << "0 255 $00 $ff 0b11111111" << Bytes{0, 255, 0, 255, 255};
        QTest::newRow("leading zeros") << "007 0x000A" << Bytes{7, 10};
        QTest::newRow("empty") << "" << Bytes{};
        QTest::newRow("separators only") << " , " << Bytes{};
    }
    void reads()
    {
        QFETCH(QString, line);
        QFETCH(Bytes, bytes);
        const ByteLine parsed = parseByteLine(line);
        QVERIFY(!parsed.error);
        Bytes got;
        for (quint8 b : parsed.bytes)
            got << b;
        QCOMPARE(got, bytes);
    }

    void pointsAtTheFirstTokenThatIsNoByte_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<ByteLineError::Reason>("reason");
        QTest::addColumn<int>("token");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        using R = ByteLineError::Reason;
        QTest::newRow("above 255") << "1 256 3" << R::TooLarge << 2 << 2 << 3;
        QTest::newRow("hex above 255") << "$100" << R::TooLarge << 1 << 0 << 4;
        // Twenty digits pass what 64 bits hold, yet the reason must stay TooLarge.
        QTest::newRow("many digits stay too large") << "99999999999999999999" << R::TooLarge << 1 << 0 << 20;
        // Token 2 starts at offset 4, after two digits, a comma and a space; its length of 4
        // leaves out the comma behind it.
        QTest::newRow("not a hex digit") << "12, 0x1G, 3" << R::NotANumber << 2 << 4 << 4;
        QTest::newRow("a 2 in binary") << "0b102" << R::NotANumber << 1 << 0 << 5;
        QTest::newRow("prefix with no digits") << "1 0x" << R::NotANumber << 2 << 2 << 2;
        QTest::newRow("lone $") << "$ 1" << R::NotANumber << 1 << 0 << 1;
        QTest::newRow("lone %") << "1,%" << R::NotANumber << 2 << 2 << 1;
        // The minus belongs to the token, hence length 2, and makes it no number instead of a
        // value out of range.
        QTest::newRow("negative") << "-1" << R::NotANumber << 1 << 0 << 2;
        QTest::newRow("a word") << "12 jedna" << R::NotANumber << 2 << 3 << 5;
        QTest::newRow("decimal point") << "1.5" << R::NotANumber << 1 << 0 << 3;
        QTest::newRow("only the first fault") << "x y" << R::NotANumber << 1 << 0 << 1;
    }
    void pointsAtTheFirstTokenThatIsNoByte()
    {
        QFETCH(QString, line);
        QFETCH(ByteLineError::Reason, reason);
        QFETCH(int, token);
        QFETCH(int, position);
        QFETCH(int, length);
        const ByteLine parsed = parseByteLine(line);
        // A failed QVERIFY leaves the function, so the lines below never dereference an absent
        // error.
        QVERIFY(parsed.error);
        QCOMPARE(parsed.error->reason, reason);
        QCOMPARE(parsed.error->token, token);
        QCOMPARE(parsed.error->position, qsizetype(position));
        QCOMPARE(parsed.error->length, qsizetype(length));
        QVERIFY(parsed.bytes.empty()); // nothing goes out of a faulty line
    }
};

QTEST_GUILESS_MAIN(ByteLineTest)
#include "byteline_test.moc"
