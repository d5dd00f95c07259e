/*
 * Checks the conversions between a pattern and its look on a turned or mirrored module: shownBy
 * gives what appears, toSend what to send so that the wanted picture appears. They are tested as
 * inverses, then against positions worked out by hand, because two functions that both did nothing
 * would pass the first test. The rest covers the names and captions of the ways: names convert in
 * both directions and are matched exactly, captions have to differ.
 */
#include "pattern/orientation.h"

#include <QSet>
#include <QTest>

#include "patterntostring.h"

using namespace ledterm;

Q_DECLARE_METATYPE(ledterm::ModuleWay)

namespace {

// One lit LED, column and row counted from 1.
Pattern oneLed(int column, int row)
{
    Pattern p{};
    // The column picks the byte and the row the bit, both from 1 to 8: oneLed(1, 2) sets byte 0 to
    // 0x02.
    p[size_t(column - 1)] = quint8(1 << (row - 1));
    return p;
}

void addWayRows()
{
    QTest::addColumn<ModuleWay>("way");
    for (ModuleWay way : allModuleWays)
        QTest::newRow(qPrintable(moduleWayName(way))) << way;
}

} // namespace

// The eight ways a module can be wired, as the terminal and the emulator both see them.
class OrientationTest : public QObject {
    Q_OBJECT
private slots:
    void toSendUndoesShownBy_data() { addWayRows(); }
    void toSendUndoesShownBy()
    {
        QFETCH(ModuleWay, way);
        const Pattern patterns[] = {
            Pattern{},
            Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
            Pattern{14, 31, 63, 126, 126, 63, 31, 14},
            Pattern{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
            Pattern{0x81, 0x00, 0x3C, 0x5A, 0x01, 0xF0, 0x00, 0x07},
            oneLed(1, 2),
            orientationTestFigure(),
        };
        for (const Pattern &p : patterns) {
            // Both orders are checked. For a quarter turn the inverse is a different turn: a
            // module that shows things turned right has to be sent them turned left.
            QCOMPARE(shownBy(way, toSend(way, p)), p);
            QCOMPARE(toSend(way, shownBy(way, p)), p);
        }
    }

    // Worked out on paper: the LED in column 1, row 2 (top left, one down) as each way shows it.
    void oneLedGoesWhereWorkedByHand_data()
    {
        QTest::addColumn<ModuleWay>("way");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        // Column 1, row 2 lies on no axis of symmetry, so the eight ways send it to eight
        // different places. A corner LED would reach just four.
        QTest::newRow("normal") << ModuleWay::Normal << 1 << 2;
        QTest::newRow("cw90: the left edge becomes the top") << ModuleWay::Cw90 << 7 << 1;
        QTest::newRow("cw180") << ModuleWay::Cw180 << 8 << 7;
        QTest::newRow("cw270: the left edge becomes the bottom") << ModuleWay::Cw270 << 2 << 8;
        QTest::newRow("mirror") << ModuleWay::Mirror << 8 << 2;
        // The mirror comes first, then the turn. Column 1, row 2 is mirrored to column 8, row 2; a
        // quarter turn right takes column c, row r to column 9 - r, row c, here column 7, row 8.
        // Turning first would end at column 2, row 1, which is mirror-cw270.
        QTest::newRow("mirror-cw90: the right edge becomes the bottom") << ModuleWay::MirrorCw90 << 7 << 8;
        QTest::newRow("mirror-cw180") << ModuleWay::MirrorCw180 << 1 << 7;
        QTest::newRow("mirror-cw270: the right edge becomes the top") << ModuleWay::MirrorCw270 << 2 << 1;
    }
    void oneLedGoesWhereWorkedByHand()
    {
        QFETCH(ModuleWay, way);
        QFETCH(int, column);
        QFETCH(int, row);
        QCOMPARE(shownBy(way, oneLed(1, 2)), oneLed(column, row));
        QCOMPARE(toSend(way, oneLed(column, row)), oneLed(1, 2));
    }

    void theTestFigureTellsEveryWayApart()
    {
        const Pattern figure = orientationTestFigure();
        for (size_t i = 0; i < allModuleWays.size(); ++i) {
            // Starting at i + 1 takes each pair once, 28 pairs for eight ways. A figure with any
            // symmetry would look the same in two of them and fail.
            for (size_t j = i + 1; j < allModuleWays.size(); ++j) {
                QVERIFY2(shownBy(allModuleWays[i], figure) != shownBy(allModuleWays[j], figure),
                         qPrintable(moduleWayName(allModuleWays[i]) + QStringLiteral(" looks like ")
                                    + moduleWayName(allModuleWays[j])));
            }
        }
    }

    void namesRoundTrip_data()
    {
        QTest::addColumn<ModuleWay>("way");
        QTest::addColumn<QString>("name");
        QTest::newRow("normal") << ModuleWay::Normal << "normal";
        QTest::newRow("cw90") << ModuleWay::Cw90 << "cw90";
        QTest::newRow("cw180") << ModuleWay::Cw180 << "cw180";
        QTest::newRow("cw270") << ModuleWay::Cw270 << "cw270";
        QTest::newRow("mirror") << ModuleWay::Mirror << "mirror";
        QTest::newRow("mirror-cw90") << ModuleWay::MirrorCw90 << "mirror-cw90";
        QTest::newRow("mirror-cw180") << ModuleWay::MirrorCw180 << "mirror-cw180";
        QTest::newRow("mirror-cw270") << ModuleWay::MirrorCw270 << "mirror-cw270";
    }
    void namesRoundTrip()
    {
        QFETCH(ModuleWay, way);
        QFETCH(QString, name);
        QCOMPARE(moduleWayName(way), name);
        QCOMPARE(moduleWayFromName(name), std::optional<ModuleWay>(way));
    }

    void everyWayHasItsOwnCaption()
    {
        QSet<QString> captions;
        for (ModuleWay way : allModuleWays) {
            QVERIFY(!moduleWayCaption(way).isEmpty());
            captions.insert(moduleWayCaption(way));
        }
        // Two ways with the same caption would leave the set smaller than the list.
        QCOMPARE(captions.size(), qsizetype(allModuleWays.size()));
        // 270° clockwise is worded as 90° to the left.
        QCOMPARE(moduleWayCaption(ModuleWay::MirrorCw270), QStringLiteral("zrcadleno a otočeno o 90° doleva"));
    }

    void unknownNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("capitalised") << "Normal";
        QTest::newRow("a space inside") << "cw 90";
        QTest::newRow("a space before") << " cw90";
        QTest::newRow("a full turn") << "cw360";
        QTest::newRow("counter-clockwise") << "ccw90";
        QTest::newRow("mirror and nothing") << "mirror-";
        QTest::newRow("the caption") << "zrcadleno";
        // One character short of a real name, so a lookup that accepts a mere beginning fails
        // here.
        QTest::newRow("a prefix of a name") << "mirror-cw9";
    }
    void unknownNamesAreRefused()
    {
        QFETCH(QString, name);
        QCOMPARE(moduleWayFromName(name), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(OrientationTest)
#include "orientation_test.moc"
