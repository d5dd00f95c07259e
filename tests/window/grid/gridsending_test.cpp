#include "files/settingsstore.h"
#include "window/controls.h"
#include "window/grid/gridmenu.h"
#include "window/pace/pacemenu.h"
#include "terminalonpty.h"
#include "xinput.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include "window/notice.h"

using namespace ledterm;
using ledterm::test::readerWakeUp;
using ledterm::test::TerminalOnPty;
using ledterm::test::xdotool;

namespace {

std::vector<qint16> bytesOf(const QByteArray &wire)
{
    std::vector<qint16> out;
    for (char b : wire)
        out.push_back(quint8(b));
    return out;
}

} // namespace

// The grid's tools and live sending on a real serial line to a pseudo-terminal: what
// reaches the far end, in what order and how far apart.
class GridSendingTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        settingsStore().clear();
        m_t = std::make_unique<TerminalOnPty>();
        QVERIFY(m_t->opened());
        QVERIFY(QTest::qWaitForWindowExposed(&m_t->window));
        m_t->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_t->window));
    }
    void cleanup() { m_t.reset(); }

    void thePatternGoesAsWritesAtThePaceThroughTheOrientation_data()
    {
        QTest::addColumn<ModuleWay>("way");
        QTest::newRow("as wired") << ModuleWay::Normal;
        QTest::newRow("turned by 90°") << ModuleWay::Cw90;
    }
    void thePatternGoesAsWritesAtThePaceThroughTheOrientation()
    {
        QFETCH(ModuleWay, way);
        const double pace = 20;
        m_t->app.pace().setMs(pace);
        m_t->app.orientation().setWay(way);
        const Pattern shown{0xFF, 0x89, 0x09, 0x09, 0x09, 0x01, 0x01, 0x40};
        setPattern(shown);
        action("sendPattern")->trigger();
        QVERIFY(arrived(16, 10000));
        const Pattern sent = toSend(way, shown);
        std::vector<qint16> expected;
        for (int c = 0; c < 8; ++c)
            expected.insert(expected.end(), {qint16(c + 1), qint16(sent[size_t(c)])});
        QCOMPARE(bytesOf(m_t->wire->bytes()), expected);
        const auto arrivals = m_t->wire->arrivals();
        for (size_t i = 1; i < arrivals.size(); ++i) {
            const double gap = std::chrono::duration<double, std::milli>(arrivals[i].at - arrivals[i - 1].at).count();
            QVERIFY2(gap >= pace - double(readerWakeUp.count()),
                     qPrintable(QStringLiteral("byte %1 after %2 ms").arg(i).arg(gap)));
        }
    }

    void withThePortClosedAToolSendsNothingAndSaysWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("the pattern") << "sendPattern"
                                     << "Odeslat obrazec do displeje";
        QTest::newRow("prepare") << "prepareDisplay"
                                 << "Připravit displej";
        QTest::newRow("brightness") << "brightness3"
                                    << "Jas 3";
    }
    void withThePortClosedAToolSendsNothingAndSaysWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        m_t->button("Command9")->click();
        action(name)->trigger();
        // Said at once, not after a wait.
        QVERIFY(!m_t->window.notice().text().isEmpty());
        QCOMPARE(m_t->window.notice().text(), caption + QStringLiteral(": port není otevřen, nic neodešlo."));
        QVERIFY(m_t->app.gate().settled());
        QTest::qWait(100);
        QCOMPARE(m_t->wire->bytes(), QByteArray());
    }

    // A designed button pressed while the pattern goes runs after the write under way,
    // with its own pause, and the pattern goes on after it.
    void aButtonDuringARunGoesBetweenTwoWrites()
    {
        m_t->app.pace().setMs(100);
        setPattern({1, 2, 3, 4, 5, 6, 7, 8});
        action("sendPattern")->trigger();
        QVERIFY(arrived(1, 5000));
        m_t->button("Command5")->click(); // DISPLEJ ZAP
        QVERIFY(arrived(18, 15000));
        const std::vector<qint16> wire = bytesOf(m_t->wire->bytes());
        QCOMPARE(wire, (std::vector<qint16>{1, 1, 12, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}));
        // The button's own designed pause between its two bytes.
        const auto arrivals = m_t->wire->arrivals();
        const double buttonPause = std::chrono::duration<double, std::milli>(arrivals[3].at - arrivals[2].at).count();
        QVERIFY2(buttonPause >= 400 - double(readerWakeUp.count()), qPrintable(QString::number(buttonPause)));
    }

    // The grid's tools and the rest of the program's own writes share one queue: a write
    // queued while the pattern goes waits behind it, never between its pairs.
    void theToolsWritesAndTheProgramsOwnShareOneQueue()
    {
        m_t->app.pace().setMs(20);
        setPattern({1, 2, 3, 4, 5, 6, 7, 8});
        action("sendPattern")->trigger();
        QVERIFY(m_t->app.tools().running());
        QVERIFY(m_t->app.session().send({QStringLiteral("Jas 9"), QStringLiteral("Jas 9 nastaven"), {{10, 9}}}));
        QCOMPARE(m_t->app.tools().totalBytes(), 18);
        QVERIFY(arrived(18, 10000));
        QCOMPARE(bytesOf(m_t->wire->bytes()),
                 (std::vector<qint16>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 10, 9}));
    }

    void closingThePortStopsARunAfterTheWriteUnderWay()
    {
        m_t->app.pace().setMs(60);
        setPattern({1, 2, 3, 4, 5, 6, 7, 8});
        action("sendPattern")->trigger();
        QVERIFY(arrived(3, 5000)); // the second write's address has gone
        m_t->button("Command9")->click();
        QTRY_VERIFY(m_t->app.gate().settled());
        QTest::qWait(300);
        QCOMPARE(bytesOf(m_t->wire->bytes()), (std::vector<qint16>{1, 1, 2, 2}));
    }

    // "rychlostí linky": each byte a byte time (10 bits at 2400 Bd) after the one before,
    // kept by the program itself, since a pseudo-terminal passes bytes on at once; chosen
    // in the menu and remembered; a pace of one's own ends it.
    void atTheLinesSpeedTheProgramKeepsTheByteTime()
    {
        const double byteMs = 10 * 1000.0 / 2400;
        action("paceLine")->trigger();
        QVERIFY(action("paceLine")->isChecked());
        QVERIFY(m_t->app.pace().atLineSpeed());
        QCOMPARE(m_t->app.pace().ms(), byteMs);
        QCOMPARE(settingsStore().value("sending/atLineSpeed").toBool(), true);
        setPattern({0xFF, 0x89, 0x09, 0x09, 0x09, 0x01, 0x01, 0x40});
        action("sendPattern")->trigger();
        QVERIFY(arrived(16, 10000));
        const auto arrivals = m_t->wire->arrivals();
        const double took = std::chrono::duration<double, std::milli>(arrivals.back().at - arrivals.front().at).count();
        // Not a burst: at least fourteen byte times for the fifteen gaps, even when the
        // first byte went late and the next one made up for it.
        QVERIFY2(took >= 14 * byteMs, qPrintable(QStringLiteral("16 bytes in %1 ms").arg(took)));

        action("pace20")->trigger();
        QVERIFY(!m_t->app.pace().atLineSpeed());
        QVERIFY(!action("paceLine")->isChecked());
        QCOMPARE(m_t->app.pace().ms(), 20.0);
        QCOMPARE(settingsStore().value("sending/atLineSpeed").toBool(), false);
    }

    void aPaceTheLineCannotCarryIsRefusedWithTheReason_data()
    {
        QTest::addColumn<double>("chosen");
        QTest::addColumn<double>("kept");
        QTest::addColumn<QString>("said");
        QTest::newRow("below a byte at 2400 Bd")
            << 3.0 << 400.0 << "Tempo odesílání: při 2400 Bd trvá bajt na lince 4,17 ms; tempo 3 ms je kratší";
        QTest::newRow("above the longest")
            << 1500.0 << 400.0 << "Tempo odesílání: tempo 1 500 ms je mimo 1 až 1 000 ms";
        QTest::newRow("one of one's own") << 37.5 << 37.5 << "";
        QTest::newRow("the line's own byte time at 2400 Bd") << 4.17 << 4.17 << "";
    }
    void aPaceTheLineCannotCarryIsRefusedWithTheReason()
    {
        QFETCH(double, chosen);
        QFETCH(double, kept);
        QFETCH(QString, said);
        m_t->app.paceMenu().setChooser([chosen](QWidget *, double) { return chosen; });
        action("paceOther")->trigger();
        QCOMPARE(m_t->app.pace().ms(), kept);
        QCOMPARE(settingsStore().value("sending/paceMs", 400.0).toDouble(), kept);
        if (said.isEmpty()) {
            QVERIFY(action("paceOther")->isChecked());
            QCOMPARE(action("paceOther")->text(),
                     QStringLiteral("Jiné… (%1 ms)").arg(QString::number(kept).replace(u'.', u',')));
        } else {
            QVERIFY(!m_t->window.notice().text().isEmpty());
            QCOMPARE(m_t->window.notice().text().replace(QChar(0xA0), u' '), said);
            QVERIFY(action("pace400")->isChecked());
        }
        action("pace20")->trigger();
        QCOMPARE(m_t->app.pace().ms(), 20.0);
        QVERIFY(action("pace20")->isChecked());
    }

    // As a person does it, with real keys and a real click: an address typed into the value
    // entry box, a cell clicked with live sending on, then the data typed. The user's pair
    // stays whole, and the cell's column goes after it.
    void liveSendingWaitsForTheDataToAnAddressTypedByHand()
    {
        m_t->app.pace().setMs(5);
        action("liveSending")->trigger();
        // Turning on sends the eight columns the device was not sent since the port opened.
        QVERIFY(arrived(16, 5000));
        QTRY_VERIFY(m_t->app.gate().settled());
        auto *entry = m_t->window.findChild<QPlainTextEdit *>("Text3");
        auto *cell = m_t->window.findChild<QCheckBox *>(cellName(1, 1));
        xdotool(ledterm::test::clickAt(entry) + QStringLiteral(" sleep 0.2 type 8 && xdotool key Return"));
        QVERIFY(arrived(17, 5000));
        xdotool(ledterm::test::clickAt(cell));
        QTRY_VERIFY(cell->isChecked());
        QTRY_VERIFY(!m_t->window.notice().text().isEmpty());
        QVERIFY2(m_t->window.notice().text().contains(QStringLiteral("Čeká se na data k adrese 8.")),
                 qPrintable(m_t->window.notice().text()));
        QTest::qWait(200);
        QCOMPARE(m_t->wire->bytes().size(), 17); // nothing of ours after the address
        xdotool(ledterm::test::clickAt(entry) + QStringLiteral(" sleep 0.2 type 255 && xdotool key Return"));
        QVERIFY2(arrived(20, 10000), m_t->wire->bytes().toHex(' ').constData());
        QTRY_VERIFY(m_t->app.gate().settled());
        QCOMPARE(bytesOf(m_t->wire->bytes().mid(16)), (std::vector<qint16>{8, 255, 1, 1}));
    }

private:
    // The recorder's own wait would hold the event loop, and with it the timers that send.
    bool arrived(qsizetype n, int timeoutMs) const
    {
        return QTest::qWaitFor([&] { return m_t->wire->bytes().size() >= n; }, timeoutMs);
    }
    QAction *action(const QString &name) const
    {
        auto *a = m_t->window.findChild<QAction *>(name);
        if (!a)
            qFatal("no action %s", qPrintable(name));
        return a;
    }
    void setPattern(const Pattern &p)
    {
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 8; ++r)
                m_t->window.findChild<QCheckBox *>(cellName(c, r))->setChecked((p[size_t(c - 1)] >> (r - 1)) & 1);
    }

    std::unique_ptr<TerminalOnPty> m_t;
};

QTEST_MAIN(GridSendingTest)
#include "gridsending_test.moc"
