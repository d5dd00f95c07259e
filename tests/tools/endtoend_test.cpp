#include "gate/pause.h"
#include "window/controls.h"
#include "window/log/sessionlogcontroller.h"
#include "monitor/sessionlog.h"
#include "app/assembly.h"
#include "window/terminal.h"
#include "serial/qserialcomlink.h"
#include "terminalonpty.h" // readerWakeUp

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;
using ledterm::test::readerWakeUp;

// A session as a user at the bench has it, click by click: display on, the scan limit and a
// drawn pattern's columns through the value entry box, the device's answers read back, all
// LEDs off, display off. In the real window (offscreen) on the real serial link, with the
// emulator as the device at the far end of a pseudo-terminal.
class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        connect(&m_emulator, &QProcess::readyReadStandardOutput, this, [this] {
            while (m_emulator.canReadLine()) {
                const QJsonObject line = QJsonDocument::fromJson(m_emulator.readLine()).object();
                if (line.contains(u"ready"))
                    m_settings = line.value(u"ready").toString();
                else
                    m_writes.push_back(line);
            }
        });
    }
    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
        if (m_emulator.state() != QProcess::NotRunning) {
            m_emulator.terminate();
            QVERIFY(m_emulator.waitForFinished(5000));
        }
        m_writes.clear();
        m_settings.clear();
        if (m_wire.state() != QProcess::NotRunning) {
            m_wire.terminate();
            m_wire.waitForFinished(5000);
        }
    }

    void theTypicalSession()
    {
        QVERIFY(startEmulator({QStringLiteral("--link"), m_dir.filePath(QStringLiteral("ledmatrix"))}));
        QVERIFY(openWindowOn(m_settings));

        // Display on.
        button("Command5")->click();
        QVERIFY(waitForWrites(1));
        QCOMPARE(m_writes[0][u"register"].toString(), QStringLiteral("SHUTDOWN"));
        QCOMPARE(m_writes[0][u"shutdown"].toBool(), false);

        // Scan limit 7 through the value entry box: register address, Enter, value, Enter.
        type("11");
        type("7");
        QVERIFY(waitForWrites(2));
        QCOMPARE(m_writes[1][u"scanLimit"].toInt(), 7);

        // A pattern drawn in the grid, its column bytes read off the column boxes and
        // sent as address/value pairs.
        // Not symmetric, so that columns and rows mixed up would show.
        const QList<QPair<int, int>> cells = {{1, 1}, {1, 8}, {2, 2}, {3, 3}, {4, 4},
                                              {4, 5}, {6, 6}, {6, 7}, {7, 7}, {8, 8}};
        for (const auto &[c, r] : cells)
            m_window->findChild<QCheckBox *>(cellName(c, r))->setChecked(true);
        QTRY_COMPARE(text("Text5")->text(), QStringLiteral("129")); // the next tick shows the bytes
        for (int c = 1; c <= 8; ++c) {
            type(QString::number(c));
            type(text(qPrintable(columnBoxName(c)))->text());
        }
        QVERIFY(waitForWrites(10));
        const QJsonArray rows = m_writes[9][u"rows"].toArray();
        for (int r = 1; r <= 8; ++r) {
            QString grid;
            for (int c = 1; c <= 8; ++c)
                grid += m_window->findChild<QCheckBox *>(cellName(c, r))->isChecked() ? u'1' : u'0';
            QCOMPARE(rows[r - 1].toString(), grid);
        }

        // All LEDs off clears the matrix; display off shuts the driver down.
        button("Command7")->click();
        button("Command6")->click();
        QVERIFY(waitForWrites(19));
        QCOMPARE(m_writes[17][u"rows"].toArray(), QJsonArray({"00000000", "00000000", "00000000", "00000000",
                                                              "00000000", "00000000", "00000000", "00000000"}));
        QCOMPARE(m_writes[17][u"shutdown"].toBool(), false);
        QCOMPARE(m_writes[18][u"register"].toString(), QStringLiteral("SHUTDOWN"));
        QCOMPARE(m_writes[18][u"shutdown"].toBool(), true);

        // The device's echo lines, in order, in the receive box.
        QString expected;
        for (const QJsonObject &w : m_writes)
            expected += w[u"register"].toString() + u'=' + QString::number(w[u"data"].toInt()) + u'\n';
        QTRY_COMPARE_WITH_TIMEOUT(m_window->findChild<QPlainTextEdit *>("Text4")->toPlainText(), expected, 3000);

        // Order and spacing as the device saw the bytes: each byte of the buttons' sequences
        // and of the value entry box follows the one before by at least its pause.
        double previous = -1e9;
        for (int i = 0; i < int(m_writes.size()); ++i) {
            const double address = m_writes[i][u"addressAtMs"].toDouble();
            const double data = m_writes[i][u"dataAtMs"].toDouble();
            QVERIFY(address >= previous && data >= address);
            const double pause = (i >= 1 && i <= 9) ? 500 : 400; // value entry, else the buttons
            const double allowed = pause - double(readerWakeUp.count());
            QVERIFY2(data - address >= allowed,
                     qPrintable(QStringLiteral("write %1: %2 ms").arg(i).arg(data - address)));
            if (i >= 2) // display on ends without a pause; every later byte follows one
                QVERIFY2(address - previous >= allowed,
                         qPrintable(QStringLiteral("before write %1: %2 ms").arg(i).arg(address - previous)));
            previous = data;
        }
    }

    // The session log of a display prepared and a pattern sent through the log window's
    // send line, against what the device made of the same bytes and what it answered.
    void theSessionLogNamesWhatTheDeviceDid()
    {
        QVERIFY(startEmulator({QStringLiteral("--link"), m_dir.filePath(QStringLiteral("ledmatrix"))}));
        QVERIFY(openWindowOn(m_settings));
        auto *controller = m_window->findChild<SessionLogController *>();
        QVERIFY(controller);
        m_app->pace().setMs(50); // the send line's own pace; the device keeps up with it
        controller->openWindow();
        QLineEdit *line = controller->window()->sendLine();
        line->setText(QStringLiteral("15,0, 9,0, 11,7, 10,7, 12,1"));
        QTest::keyClick(line, Qt::Key_Return);
        line->setText(QStringLiteral("1 129 2 $42 3 0x24 4 0b00011000 5 %00011000 6 36 7 66 8 129"));
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY(waitForWrites(13));
        QCOMPARE(m_writes[12][u"rows"].toArray(), QJsonArray({"10000001", "01000010", "00100100", "00011000",
                                                              "00011000", "00100100", "01000010", "10000001"}));

        const QStringList expectedWrites = {"test displeje: 0",
                                            "dekódování: 0",
                                            "počet sloupců: 7 (sloupce 1–8)",
                                            "jas: 7",
                                            "vypnutí: 1 (displej zapnut)",
                                            "sloupec 1 = 129 (10000001)",
                                            "sloupec 2 = 66 (01000010)",
                                            "sloupec 3 = 36 (00100100)",
                                            "sloupec 4 = 24 (00011000)",
                                            "sloupec 5 = 24 (00011000)",
                                            "sloupec 6 = 36 (00100100)",
                                            "sloupec 7 = 66 (01000010)",
                                            "sloupec 8 = 129 (10000001)"};
        // Every echo line has come back and is in the log.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->controls().received->toPlainText().count(u'\n'), 13, 3000);
        const SessionLog &log = controller->log();
        QStringList named;
        QStringList received;
        for (int row = 0; row < log.size(); ++row) {
            const QString entry = log.entryText(row);
            if (const qsizetype at = entry.indexOf(QStringLiteral(" ⇒ ")); at >= 0)
                named << entry.mid(at + 3);
            else if (entry.contains(QStringLiteral("  ← ")))
                received << entry.section(QStringLiteral("  ← "), 1).section(QStringLiteral("   ["), 0, 0);
        }
        QCOMPARE(named, expectedWrites);
        QStringList echoes;
        for (const QJsonObject &w : m_writes)
            echoes << w[u"register"].toString() + u'=' + QString::number(w[u"data"].toInt());
        QCOMPARE(received, echoes);
        QCOMPARE(log.entryText(0).mid(14), QStringLiteral("port otevřen: ") + m_settings);
        QVERIFY2(log.entryText(1).endsWith(QStringLiteral("→ 15 (0x0F)  [Odeslat]  adresa")), qPrintable(log.text()));
        // A received line's bytes, its CR LF included.
        const QStringList lines = log.text().split(u'\n');
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
            return l.endsWith(QStringLiteral("  ← TEST=0   [54 45 53 54 3D 30 0D 0A]"));
        }));
    }

    void theEmulatorLeavesNoLinkBehind()
    {
        const QString link = m_dir.filePath(QStringLiteral("ledmatrix"));
        QVERIFY(startEmulator({QStringLiteral("--link"), link}));
        QVERIFY(QFileInfo(link).isSymLink());
        m_emulator.terminate();
        QVERIFY(m_emulator.waitForFinished(5000));
        QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
    }

    // On a real serial port: two pseudo-terminals joined back to back by socat stand in
    // for two USB adapters wired together.
    void onARealPortThroughANullModem()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
            QSKIP("socat is missing");
        const QString device = m_dir.filePath(QStringLiteral("adapter-a"));
        const QString window = m_dir.filePath(QStringLiteral("adapter-b"));
        m_wire.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + device,
                                               QStringLiteral("pty,raw,echo=0,link=") + window});
        QVERIFY(m_wire.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(device) && QFileInfo::exists(window), 5000);
        QVERIFY(startEmulator({QStringLiteral("--device"), device, QStringLiteral("--baud"), QStringLiteral("9600")}));
        QVERIFY(openWindowOn(window + QStringLiteral(":9600,N,8,1")));

        button("Command5")->click();
        QVERIFY(waitForWrites(1));
        QCOMPARE(m_writes[0][u"register"].toString(), QStringLiteral("SHUTDOWN"));
        QCOMPARE(m_writes[0][u"shutdown"].toBool(), false);
        QTRY_COMPARE(m_window->findChild<QPlainTextEdit *>("Text4")->toPlainText(), QStringLiteral("SHUTDOWN=1\n"));
    }

private:
    bool startEmulator(const QStringList &arguments)
    {
        m_settings.clear();
        m_writes.clear();
        m_emulator.setProgram(QStringLiteral(LEDEMU_PATH));
        m_emulator.setArguments(QStringList{QStringLiteral("--text"), QStringLiteral("--state")} + arguments);
        m_emulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_emulator.start();
        return m_emulator.waitForStarted(5000) && QTest::qWaitFor([this] { return !m_settings.isEmpty(); }, 5000);
    }

    bool openWindowOn(const QString &settings)
    {
        m_app = std::make_unique<Assembly>(m_link);
        m_window = &m_app->window();
        m_window->show();
        text("Text1")->setText(settings);
        button("Command8")->click();
        return text("Text2")->text() == settings + QStringLiteral(" : OTEVŘEN");
    }

    QLineEdit *text(const char *name) const { return m_window->findChild<QLineEdit *>(name); }
    QPushButton *button(const char *name) const { return test::button(m_window, name); }

    // A line typed into the value entry box and ended with Enter; it sends its byte and pauses.
    void type(const QString &line)
    {
        auto *entry = m_window->findChild<QPlainTextEdit *>("Text3");
        entry->setFocus();
        QTest::keyClicks(entry, line);
        QTest::keyClick(entry, Qt::Key_Return);
    }

    bool waitForWrites(size_t n)
    {
        (void)QTest::qWaitFor([&] { return m_writes.size() >= n; }, 10000);
        return m_writes.size() == n;
    }

    QTemporaryDir m_dir;
    QProcess m_emulator;
    QProcess m_wire; // socat, for the real-port case
    QString m_settings;
    std::vector<QJsonObject> m_writes;
    QSerialComLink m_link{pauseHandler};
    std::unique_ptr<Assembly> m_app;
    Terminal *m_window = nullptr;
};

QTEST_MAIN(EndToEndTest)
#include "endtoend_test.moc"
