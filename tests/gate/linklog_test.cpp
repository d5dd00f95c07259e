/*
 * Drives a port and a paced link over a recording link, first with the log category off, then on,
 * and compares the captured messages. One list gathers both halves, so the order of the steps
 * matters.
 */
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "gate/portstate.h"
#include "serial/linklog.h"
#include "recordingcomlink.h"

#include <QLoggingCategory>
#include <QTest>

using namespace ledterm;
using ledterm::test::RecordingComLink;

namespace {

QStringList g_heard;

// Qt takes a plain function pointer here, so the messages land in a global; other categories are
// dropped and cannot upset the count.
void hear(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QLatin1String(context.category) == QLatin1String("ledterm.link"))
        g_heard << message;
}

} // namespace

// The link's log says nothing unless asked; asked, it tells the open, each byte, and the end.
class LinkLogTest : public QObject {
    Q_OBJECT
private slots:
    void silentUnlessAskedThenTellsTheLinksLife()
    {
        QVERIFY(!lcLink().isDebugEnabled());
        QVERIFY(!lcLink().isInfoEnabled());

        const QtMessageHandler before = qInstallMessageHandler(hear);
        RecordingComLink link;
        HandlerGate gate;
        PortState port(link, gate);
        PacedLink paced(link);
        port.open(QStringLiteral("/dev/ttyUSB0:2400,N,8,1"));
        paced.SENDBYTE(0x0C);
        QCOMPARE(g_heard, QStringList()); // off: not a word

        QLoggingCategory::setFilterRules(QStringLiteral("ledterm.link.debug=true"));
        // The first port is still open, so this one call logs two lines: the old port's end, then
        // the new open.
        port.open(QStringLiteral("/dev/ttyUSB1:9600,N,8,1"));
        paced.SENDBYTE(0x0C);
        port.close();
        // Rules and handler are process-wide, and a failing comparison returns at once, so both
        // are put back before the checks below.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(before);

        // Two lines from the reopening, one for the byte (0x0C reads as 12), two from the close.
        QCOMPARE(g_heard.size(), 5);
        QVERIFY2(g_heard[0].startsWith(u"ended \"/dev/ttyUSB0:2400,N,8,1\" opened again"), qPrintable(g_heard[0]));
        QVERIFY2(g_heard[1].startsWith(u"open \"/dev/ttyUSB1:9600,N,8,1\" ok"), qPrintable(g_heard[1]));
        QCOMPARE(g_heard[2], QStringLiteral("sent 12"));
        QCOMPARE(g_heard[3], QStringLiteral("close \"/dev/ttyUSB1:9600,N,8,1\""));
        QCOMPARE(g_heard[4], QStringLiteral("ended \"/dev/ttyUSB1:9600,N,8,1\" closed"));
    }
};

QTEST_GUILESS_MAIN(LinkLogTest)
#include "linklog_test.moc"
