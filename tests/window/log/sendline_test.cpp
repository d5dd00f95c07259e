#include "files/settingsstore.h"
#include "monitor/sessionlog.h"
#include "window/log/sessionlogcontroller.h"
#include "window/log/sessionlogwindow.h"
#include "terminalonpty.h"
#include "xinput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace ledterm;
using ledterm::test::TerminalOnPty;
using ledterm::test::xdotool;

// A long send line on a real pseudo-terminal: it goes a write at a time, tells how far it
// is, and ends after the write under way when stopped, when the port closes or the window
// closes.
class SendLineTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        settingsStore().clear();
        m_t = std::make_unique<TerminalOnPty>();
        QVERIFY(m_t->opened());
        m_t->app.pace().setMs(5);
        m_controller = m_t->window.findChild<SessionLogController *>();
        QVERIFY(m_controller);
        m_controller->openWindow();
        m_log = m_controller->window();
        QVERIFY(QTest::qWaitForWindowExposed(m_log));
    }
    void cleanup() { m_t.reset(); }

    void tenThousandTokensGoAWriteAtATimeAndStop_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Zastavit clicked with the mouse") << "click";
        QTest::newRow("Zastavit from the program") << "button";
        QTest::newRow("the port closed") << "port";
    }
    void tenThousandTokensGoAWriteAtATimeAndStop()
    {
        QFETCH(QString, how);
        startLongLine();
        QTRY_VERIFY(m_t->wire->bytes().size() >= 40);
        QVERIFY(m_log->stopButton()->isEnabled());
        // Progress as the user reads it, counted up to the whole line.
        QTRY_VERIFY2(progressNumber() >= 20, qPrintable(message()));
        QVERIFY2(message().endsWith(QStringLiteral(" z 10 000 bajtů")), qPrintable(message()));
        if (how == u"click") {
            QVERIFY(ledterm::test::showForRealInput(m_log));
            xdotool(ledterm::test::clickAt(m_log->stopButton()));
        } else if (how == u"button") {
            m_log->stopButton()->click();
        } else {
            m_t->window.activateWindow();
            m_t->button("Command9")->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_log->stopButton()->isEnabled(), 10000);
        QTRY_VERIFY(m_t->app.gate().settled());
        QTest::qWait(200);
        const qsizetype sent = m_t->wire->bytes().size();
        QTest::qWait(200);
        QCOMPARE(m_t->wire->bytes().size(), sent); // nothing more after the stop
        QVERIFY(sent < 10000);
        QCOMPARE(sent % 2, 0); // the write under way completed, no more
        if (how != u"port")
            QVERIFY2(message().startsWith(QStringLiteral("Zastaveno: odesláno ")), qPrintable(message()));
    }

    // The main window's close waits for the write under way only.
    void closingTheWindowDuringALongSendClosesAfterOneWrite()
    {
        startLongLine();
        QTRY_VERIFY(m_t->wire->bytes().size() >= 20);
        m_t->window.close();
        QTRY_COMPARE(m_t->app.gate().state(), HandlerGate::State::Ended);
        const qsizetype sent = m_t->wire->bytes().size();
        QTest::qWait(300);
        QVERIFY(m_t->wire->bytes().size() - sent <= 0); // nothing after the close ran
        QVERIFY(sent < 10000);
    }

    void withThePortClosedTheLineSendsNothingAndSaysSo()
    {
        m_t->button("Command9")->click();
        m_log->sendLine()->setText(QStringLiteral("1 2 3"));
        QTest::keyClick(m_log->sendLine(), Qt::Key_Return);
        QCOMPARE(message(), QStringLiteral("Port není otevřen, nic neodešlo."));
        QTest::qWait(100);
        QCOMPARE(m_t->wire->bytes(), QByteArray());
    }

    // A line sent while another goes waits behind it, and the count takes in both; the
    // second ends on an address, and the end says the device now waits for its data.
    void aSecondLineWaitsBehindTheFirst()
    {
        m_log->sendLine()->setText(QStringLiteral("1 1 2 2"));
        QTest::keyClick(m_log->sendLine(), Qt::Key_Return);
        m_log->sendLine()->setText(QStringLiteral("3 3 4"));
        QTest::keyClick(m_log->sendLine(), Qt::Key_Return);
        QTRY_COMPARE(m_t->wire->bytes(), QByteArray("\x01\x01\x02\x02\x03\x03\x04"));
        QTRY_COMPARE(message(),
                     QStringLiteral("Odesláno 7 z 7 bajtů; řádek skončil adresou: čeká se na data k adrese 4."));
    }

    // A line that ends on a pair says it has gone, not the last running count; that is no
    // note of the log's, whose entries list the bytes already.
    void theEndOfALineIsSaid()
    {
        m_log->sendLine()->setText(QStringLiteral("1 255 2 129"));
        QTest::keyClick(m_log->sendLine(), Qt::Key_Return);
        QTRY_COMPARE(m_t->wire->bytes(), QByteArray("\x01\xff\x02\x81"));
        QTRY_COMPARE(message(), QStringLiteral("Odesláno 4 z 4 bajtů."));
        QVERIFY2(!m_controller->log().text().contains(QStringLiteral("Odesláno 4 z 4")),
                 qPrintable(m_controller->log().text()));
    }

private:
    void startLongLine()
    {
        QString line;
        for (int i = 0; i < 5000; ++i)
            line += QStringLiteral("%1 %2 ").arg(1 + i % 8).arg(i % 256);
        m_log->sendLine()->setText(line);
        QTest::keyClick(m_log->sendLine(), Qt::Key_Return);
    }
    QString message() const { return m_log->notice().text().replace(QChar(0xA0), u' '); }
    int progressNumber() const { return message().section(u' ', 1, 1).toInt(); }

    std::unique_ptr<TerminalOnPty> m_t;
    SessionLogController *m_controller = nullptr;
    SessionLogWindow *m_log = nullptr;
};

QTEST_MAIN(SendLineTest)
#include "sendline_test.moc"
