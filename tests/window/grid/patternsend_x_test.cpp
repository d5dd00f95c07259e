#include "gate/pause.h"
#include "window/controls.h"
#include "app/assembly.h"
#include "window/terminal.h"
#include "serial/qserialcomlink.h"
#include "terminalonpty.h" // readerWakeUp
#include "emulatorstream.h"
#include "xinput.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;
using ledterm::test::readerWakeUp;
using ledterm::test::rowsOf;

// A pattern drawn in the real window reaches the emulator's matrix through the grid's
// tools, with nothing typed: keys and clicks are real X input, the link a real serial port.
class PatternSendTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_emulator.start());

        m_app = std::make_unique<Assembly>(m_link);

        m_window = &m_app->window();
        QVERIFY(ledterm::test::showForRealInput(m_window));
        m_window->findChild<QLineEdit *>("Text1")->setText(m_emulator.settings);
        m_window->findChild<QPushButton *>("Command8")->click();
        QCOMPARE(m_window->findChild<QLineEdit *>("Text2")->text(), m_emulator.settings + QStringLiteral(" : OTEVŘEN"));
    }
    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
        QVERIFY(m_emulator.stop());
    }

    void preparedAndSentTheMatrixShowsTheGrid()
    {
        // Not symmetric, so that columns and rows mixed up would show.
        for (const auto &[c, r] : QList<QPair<int, int>>{
                 {1, 1}, {1, 8}, {2, 2}, {3, 3}, {4, 4}, {4, 5}, {6, 6}, {6, 7}, {7, 7}, {8, 8}, {8, 1}})
            cell(c, r)->setChecked(true);
        ledterm::test::xdotool(QStringLiteral("xdotool key F6 sleep 0.2 key F5"));
        QVERIFY(waitForWrites(13, 20000));
        // From power-up to a display that shows eight plain columns.
        const QJsonObject prepared = m_emulator.writes[4];
        QCOMPARE(prepared[u"shutdown"].toBool(), false);
        QCOMPARE(prepared[u"scanLimit"].toInt(), 7);
        QCOMPARE(prepared[u"decodeMode"].toInt(), 0);
        QCOMPARE(prepared[u"intensity"].toInt(), 7);
        QCOMPARE(m_emulator.writes[0][u"register"].toString(), QStringLiteral("TEST"));
        QCOMPARE(rowsOf(m_emulator.writes.back()), gridRows());
        checkPairs();
    }

    // Cells clicked while the pairs go: the clicks take at once, and the matrix ends as the grid.
    void liveSendingKeepsUpWithClicks()
    {
        ledterm::test::xdotool(QStringLiteral("xdotool key F6"));
        QVERIFY(waitForWrites(5, 10000));
        QAction *live = m_window->findChild<QAction *>("liveSending");
        ledterm::test::xdotool(QStringLiteral("xdotool key F7"));
        QTRY_VERIFY(live->isChecked());

        // Column 2 twice, column 5 twice before its turn, then column 7.
        QString script = QStringLiteral("true");
        for (const auto &[c, r] : QList<QPair<int, int>>{{2, 1}, {5, 3}, {2, 8}, {5, 4}, {7, 6}, {5, 3}})
            script += QStringLiteral(" && xdotool sleep 0.1 ") + ledterm::test::clickAt(cell(c, r)).mid(8);
        QProcess clicks;
        clicks.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        QVERIFY(clicks.waitForStarted());
        QTRY_VERIFY(clicks.state() == QProcess::NotRunning);
        QCOMPARE(clicks.exitCode(), 0);
        // Every click took while the first pairs were still on their way.
        const size_t writesWhenClicked = m_emulator.writes.size();
        QTest::qWait(50);
        QCOMPARE(gridRows(), QStringList({"01000000", "00000000", "00000000", "00001000", "00000000", "00000010",
                                          "00000000", "01000000"}));

        QTRY_VERIFY_WITH_TIMEOUT(m_app->gate().settled(), 15000);
        QTest::qWait(300); // the last state line on its way
        QCOMPARE(rowsOf(m_emulator.writes.back()), gridRows());
        QVERIFY2(writesWhenClicked < m_emulator.writes.size(), qPrintable(QString::number(writesWhenClicked)));
        // Turning on sends the eight columns the device was not sent since the port opened;
        // a click on a column still waiting goes in its write, a click after its byte went
        // once more: never more pairs than that, never fewer than the eight.
        const size_t pairs = m_emulator.writes.size() - 5;
        QVERIFY2(pairs >= 8 && pairs <= 8 + 6, qPrintable(QString::number(pairs)));
        checkPairs();
    }

private:
    QCheckBox *cell(int c, int r) const { return m_window->findChild<QCheckBox *>(cellName(c, r)); }
    QStringList gridRows() const { return test::rowsOf(m_window->grid().pattern()); }
    bool waitForWrites(size_t n, int timeoutMs)
    {
        (void)QTest::qWaitFor([&] { return m_emulator.writes.size() >= n; }, timeoutMs);
        return m_emulator.writes.size() == n;
    }
    // Each byte came at least its pause after the one before, so no pair was split.
    void checkPairs() const
    {
        const double allowed = 400.0 - double(readerWakeUp.count());
        double previous = -1e9;
        for (size_t i = 0; i < m_emulator.writes.size(); ++i) {
            const double address = m_emulator.writes[i][u"addressAtMs"].toDouble();
            const double data = m_emulator.writes[i][u"dataAtMs"].toDouble();
            QVERIFY2(data - address >= allowed,
                     qPrintable(QStringLiteral("write %1: %2 ms").arg(i).arg(data - address)));
            QVERIFY2(address - previous >= allowed,
                     qPrintable(QStringLiteral("before write %1: %2 ms").arg(i).arg(address - previous)));
            previous = data;
        }
    }

    test::EmulatorStream m_emulator;
    QSerialComLink m_link{pauseHandler};
    std::unique_ptr<Assembly> m_app;
    Terminal *m_window = nullptr;
};

QTEST_MAIN(PatternSendTest)
#include "patternsend_x_test.moc"
