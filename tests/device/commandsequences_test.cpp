#include "device/commandsequences.h"
#include "recordingcomlink.h"

#include <QTest>

using namespace ledterm;
using ledterm::test::RecordingComLink;

class CommandSequencesTest : public QObject {
    Q_OBJECT
private slots:
    void displayOnAndOff()
    {
        RecordingComLink link;
        DeviceCommands commands(link);
        commands.displayOn();
        QCOMPARE(link.calls, QStringList({"SENDBYTE 12", "DELAY 400", "SENDBYTE 1"}));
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
            once << QStringLiteral("SENDBYTE %1").arg(digit) << "DELAY 400" << "SENDBYTE 0" << "DELAY 400";
        commands.allLedsOff();
        QCOMPARE(link.calls, once);
        commands.allLedsOff();
        QCOMPARE(link.calls, once + once);
        QCOMPARE(link.sent.size(), size_t(32));
    }
};

QTEST_GUILESS_MAIN(CommandSequencesTest)
#include "commandsequences_test.moc"
