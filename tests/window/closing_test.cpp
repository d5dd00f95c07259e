#include "bytes.h"
#include "terminalonpty.h"
#include "xclose.h"
#include "xinput.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace ledterm;
using namespace std::chrono;
using ledterm::test::allLedsOffBytes;
using ledterm::test::clickAt;
using ledterm::test::sendDeleteWindow;
using ledterm::test::TerminalOnPty;
using ledterm::test::xdotool;

// The program ended while "VYPNOUT LED" runs: the sequence still completes on the wire,
// then the close sequence runs once and the program ends. Real X input, under Xvfb.
class ClosingTest : public QObject {
    Q_OBJECT
private slots:
    void endingDuringAllLedsOff_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("desktop's close (WM_DELETE_WINDOW)") << "delete";
        QTest::newRow("KONEC clicked") << "Command3";
        QTest::newRow("window destroyed (xdotool windowclose)") << "destroy";
    }

    void endingDuringAllLedsOff()
    {
        QFETCH(QString, how);
        TerminalOnPty f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QVERIFY(f.opened());
        const WId window = f.window.winId();
        f.calls.calls.clear();

        // A second into the 6.4 s sequence (the handler's pause lets this timer fire).
        xdotool(clickAt(f.button("Command7")));
        QTimer ending;
        connect(&ending, &QTimer::timeout, this, [&] {
            if (f.wire->arrivals().size() < 3)
                return;
            ending.stop();
            if (how == u"delete")
                sendDeleteWindow(window);
            else if (how == u"destroy")
                xdotool(QStringLiteral("xdotool windowclose %1").arg(window));
            else
                xdotool(clickAt(f.button(qPrintable(how))));
        });
        ending.start(20);
        QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(2); }); // the program never ended

        QCOMPARE(QCoreApplication::exec(), 0);

        QVERIFY(f.wire->waitFor(16, 1000));
        QCOMPARE(f.wire->bytes(), allLedsOffBytes());
        // The whole sequence, its last pause included, then the close sequence, once.
        const QStringList calls = f.calls.calls;
        QCOMPARE(calls.count(QStringLiteral("CLOSECOM")), 1);
        QCOMPARE(calls.mid(calls.size() - 4), QStringList({QStringLiteral("DELAY 400"), QStringLiteral("DTR 0"),
                                                           QStringLiteral("RTS 0"), QStringLiteral("CLOSECOM")}));
        QCOMPARE(calls.count(QStringLiteral("DELAY 400")), 16);

        // Nothing is left running: no tick polls the link any more.
        const int reads = f.calls.reads;
        QTest::qWait(300);
        QCOMPARE(f.calls.reads, reads);
    }
};

QTEST_MAIN(ClosingTest)
#include "closing_test.moc"
