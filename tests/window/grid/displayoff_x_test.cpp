#include "app/assembly.h"
#include "files/settingsstore.h"
#include "gate/pause.h"
#include "serial/qserialcomlink.h"
#include "window/grid/gridmenu.h"
#include "window/grid/sendprogress.h"
#include "window/notice.h"
#include "window/terminal.h"
#include "emulatorstream.h"
#include "recordedassembly.h"
#include "xinput.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ledterm;
using ledterm::test::rowsOf;
using ledterm::test::xdotool;

namespace {

const QString displayOff = QStringLiteral("Displej je vypnutý: nejdřív Připravit displej (F6)");

} // namespace

// F5 or live sending to a display that was not switched on since the port opened, with
// the device emulator at the far end and real keys and clicks: the notice says why nothing
// lights, and the bytes go all the same.
class DisplayOffXTest : public QObject {
    Q_OBJECT
private slots:
    // A fresh emulator each time: it starts in shutdown, as a module powered up does.
    void init()
    {
        settingsStore().clear();
        QVERIFY(m_emulator.start({}));
        m_link = std::make_unique<QSerialComLink>(pauseHandler);
        m_app = std::make_unique<Assembly>(*m_link);
        Terminal &window = m_app->window();
        QVERIFY(ledterm::test::showForRealInput(&window));
        QVERIFY(ledterm::test::openedByButton(&window, m_emulator.settings));
        m_app->pace().setMs(10);
        window.grid().setPattern({0x3C, 0x42, 0xA5, 0x81, 0xA5, 0x99, 0x42, 0x3C}, GridChange::Tool);
    }
    void cleanup()
    {
        m_app.reset();
        m_link.reset();
        QVERIFY(m_emulator.stop());
    }

    void saidWhenTheDisplayIsOff_data()
    {
        QTest::addColumn<QString>("before"); // what the person does first: keys, or a button
        QTest::addColumn<QString>("then");   // the keys that send the grid
        QTest::addColumn<bool>("warned");
        QTest::addColumn<int>("writes"); // register writes the emulator takes in all
        QTest::newRow("F5, never prepared") << ""
                                            << "F5" << true << 8;
        QTest::newRow("F6 and at once F5: the display is on by F5's turn") << ""
                                                                           << "F6 F5" << false << 5 + 8;
        QTest::newRow("prepared, then DISPLEJ VYP") << "F6 Command6"
                                                    << "F5" << true << 5 + 1 + 8;
        QTest::newRow("DISPLEJ ZAP alone") << "Command5"
                                           << "F5" << false << 1 + 8;
        QTest::newRow("live sending turned on, never prepared") << ""
                                                                << "F7" << true << 8;
    }
    void saidWhenTheDisplayIsOff()
    {
        QFETCH(QString, before);
        QFETCH(QString, then);
        QFETCH(bool, warned);
        QFETCH(int, writes);
        Terminal &window = m_app->window();
        size_t expected = 0;
        for (const QString &step : before.split(u' ', Qt::SkipEmptyParts)) {
            if (step.startsWith(u'F')) {
                xdotool(QStringLiteral("xdotool key ") + step);
                expected += 5; // F6
            } else {
                xdotool(ledterm::test::clickAt(window.findChild<QPushButton *>(step)));
                expected += 1;
            }
            QTRY_COMPARE_WITH_TIMEOUT(m_emulator.writes.size(), expected, 10000);
            QTRY_VERIFY(m_app->gate().settled() && !m_app->grid().progress().sending());
        }
        xdotool(QStringLiteral("xdotool key ") + then.split(u' ').join(QStringLiteral(" key ")));
        QTRY_COMPARE_WITH_TIMEOUT(m_emulator.writes.size(), size_t(writes), 10000);
        QTRY_VERIFY(m_app->gate().settled() && !m_app->grid().progress().sending());
        const QStringList lit = rowsOf(m_emulator.writes.back());
        if (warned) {
            QCOMPARE(window.notice().text(), displayOff);
            // It was true: the module shows nothing.
            QCOMPARE(lit, QStringList(8, QStringLiteral("00000000")));
            // The picture's result came while the warning stood: it shows once the warning
            // has gone with the person's next key.
            if (then == u"F5") {
                QTest::qWait(Notice::errorMs);
                QCOMPARE(window.notice().text(), displayOff);
                xdotool(QStringLiteral("xdotool key shift"));
                QTRY_VERIFY2(window.notice().text().startsWith(QStringLiteral("Obrazec odeslán: 16 bajtů za ")),
                             qPrintable(window.notice().text()));
            }
        } else {
            QVERIFY2(window.notice().text().startsWith(QStringLiteral("Obrazec odeslán: 16 bajtů za ")),
                     qPrintable(window.notice().text()));
        }
    }

private:
    test::EmulatorStream m_emulator;
    std::unique_ptr<QSerialComLink> m_link;
    std::unique_ptr<Assembly> m_app;
};

QTEST_MAIN(DisplayOffXTest)
#include "displayoff_x_test.moc"
