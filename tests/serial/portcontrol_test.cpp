/*
 * Runs openPort and closeLink on a link that logs its calls as text, so one list comparison checks
 * both which calls were made and their order. Each case builds a fresh link, so its log starts
 * empty.
 */
#include "recordingcomlink.h"
#include "serial/portcontrol.h"

#include <QTest>

using namespace ledterm;
using ledterm::test::RecordingComLink;

class PortControlTest : public QObject {
    Q_OBJECT
private slots:
    void openPassesTheOutcomeOnAndSwitchesTheLinesOffEitherWay()
    {
        for (const OpenFailure failure : {OpenFailure::None, OpenFailure::NotFound}) {
            RecordingComLink link;
            link.openOutcome = {failure};
            QCOMPARE(openPort(link, QStringLiteral("/dev/ttyUSB0:2400,N,8,1")).failure, failure);
            QCOMPARE(link.calls, QStringList({"OPENCOM /dev/ttyUSB0:2400,N,8,1", "DTR 0", "RTS 0"}));
        }
    }

    void openTwiceOpensAgainWithoutClose()
    {
        RecordingComLink link;
        openPort(link, "COM2:2400,N,8,1");
        QVERIFY(openPort(link, "COM2:2400,N,8,1").ok());
        // No CLOSECOM stands between the two opens; the second repeats all three calls.
        QCOMPARE(link.calls, QStringList({"OPENCOM COM2:2400,N,8,1", "DTR 0", "RTS 0", "OPENCOM COM2:2400,N,8,1",
                                          "DTR 0", "RTS 0"}));
    }

    void closeSwitchesLinesOffThenCloses()
    {
        // Also before any open.
        RecordingComLink link;
        // The second close makes all three calls again, although the link is closed by then.
        closeLink(link);
        closeLink(link);
        QCOMPARE(link.calls, QStringList({"DTR 0", "RTS 0", "CLOSECOM", "DTR 0", "RTS 0", "CLOSECOM"}));
    }
};

QTEST_GUILESS_MAIN(PortControlTest)
#include "portcontrol_test.moc"
