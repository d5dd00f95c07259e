/*
 * Checks the bytes sent to the display and the pauses between them. RecordingComLink takes the
 * place of the port and notes each call as text, so one comparison of its list pins values, order
 * and pauses together. displayOn and displayOff end on a byte without a pause, while allLedsOff
 * and playSequence pause after the last byte too.
 */
#include "device/commandsequences.h"
#include "recordingcomlink.h"

#include <QTest>

using namespace ledterm;
using ledterm::test::RecordingComLink;

// Lets a test table hold this type in a column. The macro specialises a template of the global
// namespace, so it stands outside any namespace and names the type in full.
Q_DECLARE_METATYPE(std::vector<ledterm::SentByte>)

class CommandSequencesTest : public QObject {
    Q_OBJECT
private slots:
    void displayOnAndOff()
    {
        RecordingComLink link;
        DeviceCommands commands(link);
        commands.displayOn();
        QCOMPARE(link.calls, QStringList({"SENDBYTE 12", "DELAY 400", "SENDBYTE 1"}));
        // The list grows across calls; it is emptied to see displayOff alone.
        link.calls.clear();
        commands.displayOff();
        QCOMPARE(link.calls, QStringList({"SENDBYTE 12", "DELAY 400", "SENDBYTE 0"}));
    }

    void allLedsOffWritesZeroToEachDigitAndStartsAgainEachTime()
    {
        RecordingComLink link;
        DeviceCommands commands(link);
        QStringList once;
        for (int digit = 1; digit <= 8; ++digit)
            once << QStringLiteral("SENDBYTE %1").arg(digit) << "DELAY 400"
                 << "SENDBYTE 0"
                 << "DELAY 400";
        commands.allLedsOff();
        QCOMPARE(link.calls, once);
        commands.allLedsOff();
        QCOMPARE(link.calls, once + once);
        // Two calls of 8 digits with 2 bytes each make 32; pauses are not counted in sent.
        QCOMPARE(link.sent.size(), size_t(32));
    }

    // Each byte of these is followed by its pause, so a pair is never split by another byte.
    void gridToolSequences_data()
    {
        QTest::addColumn<std::vector<SentByte>>("bytes");
        QTest::addColumn<QList<int>>("values");
        // Address and data in turn: display test off, decoding 0, all eight columns, intensity 7.
        // Switching on (12, 1) comes last, when the rest is set.
        QTest::newRow("prepare the display")
            << std::vector<SentByte>(std::begin(prepareDisplaySequence), std::end(prepareDisplaySequence))
            << QList<int>{15, 0, 9, 0, 11, 7, 10, 7, 12, 1};
        // The address is the index plus one: 14 goes to column 1, 128 to column 8.
        QTest::newRow("the pattern, column by column")
            << columnWrites({14, 31, 63, 126, 0, 255, 1, 128})
            << QList<int>{1, 14, 2, 31, 3, 63, 4, 126, 5, 0, 6, 255, 7, 1, 8, 128};
        // Copies the write into a vector, because a row's value must have exactly the type its
        // column was added with.
        const auto intensity = [](int level) {
            const auto write = intensityWrite(level);
            return std::vector<SentByte>(write.begin(), write.end());
        };
        QTest::newRow("intensity 0") << intensity(0) << QList<int>{10, 0};
        QTest::newRow("intensity 15") << intensity(15) << QList<int>{10, 15};
    }
    void gridToolSequences()
    {
        QFETCH(std::vector<SentByte>, bytes);
        QFETCH(QList<int>, values);
        RecordingComLink link;
        playSequence(link, bytes);
        QStringList expected;
        for (int v : values)
            expected << QStringLiteral("SENDBYTE %1").arg(v) << "DELAY 400";
        QCOMPARE(link.calls, expected);
    }
};

QTEST_GUILESS_MAIN(CommandSequencesTest)
#include "commandsequences_test.moc"
