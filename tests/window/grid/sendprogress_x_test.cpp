#include "files/settingsstore.h"
#include "window/controls.h"
#include "window/grid/celltints.h"
#include "window/grid/gridmenu.h"
#include "window/grid/sendprogress.h"
#include "window/notice.h"
#include "terminalonpty.h"
#include "xinput.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <set>

using namespace ledterm;
using ledterm::test::TerminalOnPty;
using ledterm::test::xdotool;

namespace {

QString at(const QWidget *w)
{
    const QPoint p = w->mapToGlobal(w->rect().center());
    return QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
}

// The bytes of a pattern as F5 sends it: digit c, then column c's byte.
QByteArray patternBytes(const Pattern &p)
{
    QByteArray bytes;
    for (int c = 0; c < 8; ++c)
        bytes.append(char(c + 1)).append(char(p[size_t(c)]));
    return bytes;
}

} // namespace

// What the grid's tools send, seen and stopped as a person does it: real keys and clicks
// under X, the bytes read at the far end of a pseudo-terminal.
class SendProgressXTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        settingsStore().clear();
        m_t = std::make_unique<TerminalOnPty>();
        QVERIFY(m_t->opened());
        QVERIFY(ledterm::test::showForRealInput(&m_t->window));
        // The display switched on first ("DISPLEJ ZAP"), so that nothing warns it is off.
        m_t->button("Command5")->click();
        QVERIFY(QTest::qWaitFor([&] { return m_t->wire->bytes().size() == 2 && m_t->app.gate().settled(); }, 5000));
        m_before = 2;
    }
    void cleanup()
    {
        xdotool(QStringLiteral("xdotool mouseup 1"));
        QTest::qWait(200);
        m_t.reset();
    }

    // F5 from the keyboard: over the grid each column's number stands out while its write
    // goes and stays marked once it has gone; the notice counts the bytes, and at the end
    // says how many went in how long. Then the numbers are as designed again, and nothing
    // of the window moved.
    void theNumbersFollowTheWritesAndTheNoticeCountsTheBytes()
    {
        m_t->app.pace().setMs(100);
        const Pattern shown{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
        m_t->window.grid().setPattern(shown, GridChange::Tool);
        const QRect numberPlace = number(1)->geometry();
        const QPalette designed = number(1)->palette();
        QWidget *cell = m_t->window.findChild<QCheckBox *>(cellName(8, 1));
        cell->setFocus();
        xdotool(QStringLiteral("xdotool key F5"));

        std::set<QString> seen;
        QStringList counts;
        std::map<int, std::set<QString>> marksAt; // by the bytes the notice counts
        bool screenshot = false;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QString marks = marksText();
                seen.insert(marks);
                // Sent numbers first, then at most one under way, then the rest untouched.
                if (!QRegularExpression(QStringLiteral("^S*U?N*$")).match(marks).hasMatch())
                    qFatal("marks out of order: %s", qPrintable(marks));
                const QString said = m_t->window.notice().text();
                if (said.contains(QStringLiteral("odesláno")) && (counts.isEmpty() || counts.back() != said))
                    counts << said;
                if (said.contains(QStringLiteral("odesláno")))
                    marksAt[sentOf(said)].insert(marks);
                if (!screenshot && marks == QStringLiteral("SSSUNNNN")) {
                    screenshot = true;
                    saveScreenshot(QStringLiteral("sendprogress-under-way.png"));
                }
                return wire().size() >= 16 && !m_t->app.grid().progress().sending();
            },
            15000));
        QCOMPARE(wire(), patternBytes(shown));
        for (const char *marks : {"UNNNNNNN", "SUNNNNNN", "SSSSUNNN", "SSSSSSSU"})
            QVERIFY2(seen.count(QString::fromLatin1(marks)), marks);
        QVERIFY2(counts.contains(QStringLiteral("Odeslat obrazec do displeje: odesláno 5 z 16 bajtů")),
                 qPrintable(counts.join(u'\n')));
        QVERIFY(counts.contains(QStringLiteral("Odeslat obrazec do displeje: odesláno 16 z 16 bajtů")));
        // With k bytes gone the numbers of the whole writes among them are marked, and the
        // next write's stands out: its address is on its way, or comes after the pause.
        for (const auto &[sent, marks] : marksAt) {
            const int whole = sent / 2;
            const QString expected = QString(whole, u'S') + (whole < 8 ? QStringLiteral("U") : QString())
                                     + QString(std::max(0, 7 - whole), u'N');
            QCOMPARE(marks, std::set<QString>{expected});
        }
        // Counted up, never back.
        for (qsizetype i = 1; i < counts.size(); ++i)
            QVERIFY2(sentOf(counts[i]) > sentOf(counts[i - 1]), qPrintable(counts.join(u'\n')));

        const QString end = m_t->window.notice().text();
        const auto took = QRegularExpression(QStringLiteral("^Obrazec odeslán: 16 bajtů za (\\d+)(?:,(\\d))? s$"))
                              .match(end);
        QVERIFY2(took.hasMatch(), qPrintable(end));
        // Sixteen bytes with a pause of 100 ms after each.
        QVERIFY2(took.captured(1).toInt() * 10 + took.captured(2).toInt() >= 16, qPrintable(end));
        QCOMPARE(marksText(), QStringLiteral("NNNNNNNN"));
        QCOMPARE(number(1)->geometry(), numberPlace);
        QCOMPARE(number(1)->palette(), designed);
    }

    // The other tools, as a person chooses them: each marks the numbers while it goes and
    // says at the end what it did, with its bytes in the right form.
    void eachToolSaysWhatItDid_data()
    {
        QTest::addColumn<bool>("byKey"); // F6, else "Jas" → "3" from the menu
        QTest::addColumn<QString>("end");
        QTest::newRow("Připravit displej (F6)") << true << "Displej připraven: 10 bajtů za ";
        QTest::newRow("Jas 3 from the menu") << false << "Jas 3 nastaven: 2 bajty za ";
    }
    void eachToolSaysWhatItDid()
    {
        QFETCH(bool, byKey);
        QFETCH(QString, end);
        m_t->app.pace().setMs(50);
        QWidget *cell = m_t->window.findChild<QCheckBox *>(cellName(5, 5));
        if (byKey) {
            cell->setFocus();
            xdotool(QStringLiteral("xdotool key F6"));
        } else {
            QMenu *menu = m_t->app.grid().menu();
            xdotool(QStringLiteral("xdotool mousemove %1 click 3").arg(at(cell)));
            QTRY_VERIFY(menu->isVisible());
            auto *levels = m_t->window.findChild<QMenu *>(QStringLiteral("BrightnessMenu"));
            const QPoint entry = menu->mapToGlobal(menu->actionGeometry(levels->menuAction()).center());
            xdotool(QStringLiteral("xdotool mousemove %1 %2 click 1").arg(entry.x()).arg(entry.y()));
            QTRY_VERIFY(levels->isVisible());
            auto *three = m_t->window.findChild<QAction *>(QStringLiteral("brightness3"));
            const QPoint level = levels->mapToGlobal(levels->actionGeometry(three).center());
            xdotool(QStringLiteral("xdotool mousemove %1 %2 click 1").arg(level.x()).arg(level.y()));
        }
        bool marked = false;
        QVERIFY(QTest::qWaitFor(
            [&] {
                marked = marked || marksText() != QStringLiteral("NNNNNNNN");
                return m_t->window.notice().text().startsWith(end);
            },
            10000));
        QVERIFY(marked);
        QCOMPARE(marksText(), QStringLiteral("NNNNNNNN"));
        QCOMPARE(wire().size(), byKey ? 10 : 2);
    }

    // Three pictures queued by F5 pressed three times, counted as such, then stopped on the
    // grid by Esc or from its menu: the pair under way completes and nothing after it goes;
    // the notice says how far the picture got, the marks go, and F5 sends whole again.
    void stoppingLetsThePairUnderWayComplete_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Esc on the grid") << false;
        QTest::newRow("Zastavit odesílání in the grid's menu") << true;
    }
    void stoppingLetsThePairUnderWayComplete()
    {
        QFETCH(bool, byMenu);
        m_t->app.pace().setMs(150);
        const Pattern shown{1, 2, 3, 4, 5, 6, 7, 8};
        m_t->window.grid().setPattern(shown, GridChange::Tool);
        QWidget *cell = m_t->window.findChild<QCheckBox *>(cellName(2, 2));
        cell->setFocus();
        QTRY_VERIFY(cell->hasFocus());
        QAction *stop = m_t->window.findChild<QAction *>(QStringLiteral("stopSending"));
        QVERIFY(!stop->isEnabled());
        xdotool(QStringLiteral("xdotool key F5 key F5 key F5"));
        QVERIFY(QTest::qWaitFor([&] { return m_t->app.tools().totalBytes() == 48; }, 5000));
        QVERIFY(stop->isEnabled());
        // The third write's address has gone: its data is still to come. The count tells
        // that two more pictures wait behind this one.
        QVERIFY(arrived(5, 10000));
        QTRY_VERIFY2(m_t->window.notice().text().endsWith(QStringLiteral(" z 16 bajtů; ve frontě ještě 2")),
                     qPrintable(m_t->window.notice().text()));
        if (byMenu) {
            QMenu *menu = m_t->app.grid().menu();
            xdotool(QStringLiteral("xdotool mousemove %1 click 3").arg(at(cell)));
            QTRY_VERIFY(menu->isVisible());
            const QPoint entry = menu->mapToGlobal(menu->actionGeometry(stop).center());
            xdotool(QStringLiteral("xdotool mousemove %1 %2 click 1").arg(entry.x()).arg(entry.y()));
        } else {
            xdotool(QStringLiteral("xdotool key Escape"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_t->app.grid().progress().sending(), 10000);
        QTest::qWait(600); // five paces: nothing more comes
        const QByteArray sent = wire();
        QVERIFY2(sent.size() % 2 == 0 && sent.size() >= 6 && sent.size() < 48, sent.toHex(' ').constData());
        QCOMPARE(sent, patternBytes(shown).repeated(3).left(sent.size()));
        QCOMPARE(m_t->window.notice().text(), QStringLiteral("Odesílání zastaveno: odesláno %1 z 16 bajtů.")
                                                  .arg(sent.size() % 16 ? sent.size() % 16 : 16));
        QCOMPARE(marksText(), QStringLiteral("NNNNNNNN"));
        QVERIFY(!stop->isEnabled());
        QVERIFY(!m_t->app.tools().running());

        xdotool(QStringLiteral("xdotool key F5"));
        QVERIFY(arrived(sent.size() + 16, 10000));
        QCOMPARE(wire().mid(sent.size()), patternBytes(shown));
    }

    // F5 pressed while a stop waits for the data byte of the pair under way: that picture
    // goes once the pair is through, with marks and a count of its own; Esc pressed again
    // before then takes it too, and only the stopped pair went.
    void escAgainTakesWhatWasSentWhileTheStopWaited_data()
    {
        QTest::addColumn<bool>("again");
        QTest::newRow("F5 while the stop waits") << false;
        QTest::newRow("then Esc again") << true;
    }
    void escAgainTakesWhatWasSentWhileTheStopWaited()
    {
        QFETCH(bool, again);
        m_t->app.pace().setMs(700);
        const Pattern first{1, 2, 3, 4, 5, 6, 7, 8};
        m_t->window.grid().setPattern(first, GridChange::Tool);
        QWidget *cell = m_t->window.findChild<QCheckBox *>(cellName(2, 2));
        cell->setFocus();
        QTRY_VERIFY(cell->hasFocus());
        xdotool(QStringLiteral("xdotool key F5"));
        QVERIFY(arrived(1, 5000)); // the first address has gone, its data is 700 ms away
        const Pattern second{0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
        m_t->window.grid().setPattern(second, GridChange::Tool);
        xdotool(again ? QStringLiteral("xdotool key Escape key F5 key Escape")
                      : QStringLiteral("xdotool key Escape key F5"));
        QVERIFY(QTest::qWaitFor([&] { return m_t->app.tools().stopping(); }, 1000));
        m_t->app.pace().setMs(20); // after the stopped pair's data byte
        if (again) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_t->app.grid().progress().sending(), 5000);
            QTest::qWait(400);
            QCOMPARE(wire(), patternBytes(first).left(2));
            QCOMPARE(m_t->window.notice().text(), QStringLiteral("Odesílání zastaveno: odesláno 2 z 16 bajtů."));
        } else {
            QVERIFY(arrived(18, 10000));
            // The second picture's writes are its own: the marks follow them.
            QTRY_VERIFY_WITH_TIMEOUT(marksText().contains(u'S'), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!m_t->app.grid().progress().sending(), 5000);
            QCOMPARE(wire(), patternBytes(first).left(2) + patternBytes(second));
            QVERIFY2(m_t->window.notice().text().startsWith(QStringLiteral("Obrazec odeslán: 16 bajtů za ")),
                     qPrintable(m_t->window.notice().text()));
        }
        QCOMPARE(marksText(), QStringLiteral("NNNNNNNN"));
        QVERIFY(!m_t->app.tools().running());
    }

    // Esc in the pause after a completed write: the next write never goes, so it never
    // stands out, and the count says only what went.
    void escInThePauseAfterAWriteMarksOnlyWhatWent()
    {
        m_t->app.pace().setMs(1000);
        QWidget *cell = m_t->window.findChild<QCheckBox *>(cellName(2, 2));
        cell->setFocus();
        QTRY_VERIFY(cell->hasFocus());
        xdotool(QStringLiteral("xdotool key F5"));
        QVERIFY(arrived(4, 10000));
        // In the pause after the second write: its part is sent, the third's stands out.
        QTRY_COMPARE_WITH_TIMEOUT(marksText(), QStringLiteral("SSUNNNNN"), 900);
        xdotool(QStringLiteral("xdotool key Escape"));
        QTRY_COMPARE_WITH_TIMEOUT(marksText(), QStringLiteral("SSNNNNNN"), 700);
        QVERIFY(m_t->app.tools().running()); // the pause is not over yet
        QTRY_VERIFY_WITH_TIMEOUT(!m_t->app.grid().progress().sending(), 5000);
        QCOMPARE(wire().size(), 4);
        QCOMPARE(m_t->window.notice().text(), QStringLiteral("Odesílání zastaveno: odesláno 4 z 16 bajtů."));
        QCOMPARE(marksText(), QStringLiteral("NNNNNNNN"));
    }

    // Esc while a rectangle is being dragged takes the shape back, as it should, and the
    // picture on its way goes on.
    void escWhileAShapeIsDrawnTakesTheShapeBackAndSendingGoesOn()
    {
        m_t->app.pace().setMs(100);
        QWidget *from = m_t->window.findChild<QCheckBox *>(cellName(2, 2));
        QWidget *to = m_t->window.findChild<QCheckBox *>(cellName(6, 5));
        from->setFocus();
        xdotool(QStringLiteral("xdotool key ctrl+shift+e key F5"));
        QVERIFY(arrived(1, 5000));
        xdotool(
            QStringLiteral("xdotool mousemove %1 mousedown 1 sleep 0.2 mousemove %2 sleep 0.2").arg(at(from), at(to)));
        QTRY_VERIFY(m_t->app.grid().tints().cells(CellTints::Layer::Shape) != Pattern{});
        xdotool(QStringLiteral("xdotool key Escape sleep 0.2 mouseup 1"));
        QTRY_COMPARE(m_t->app.grid().tints().cells(CellTints::Layer::Shape), Pattern{});
        QVERIFY(arrived(16, 10000));
        QTRY_VERIFY(!m_t->app.grid().progress().sending());
        QCOMPARE(m_t->window.grid().pattern(), Pattern{}); // nothing was drawn
        QVERIFY(m_t->window.notice().text().startsWith(QStringLiteral("Obrazec odeslán: 16 bajtů")));
    }

    // Esc with nothing on its way leaves the grid as it is.
    void escWithNothingToStopChangesNothing()
    {
        QCheckBox *cell = m_t->window.findChild<QCheckBox *>(cellName(3, 3));
        xdotool(QStringLiteral("xdotool mousemove %1 click 1 sleep 0.2 key Escape").arg(at(cell)));
        QTRY_VERIFY(cell->isChecked());
        QTest::qWait(300);
        QVERIFY(cell->isChecked());
        QCOMPARE(wire(), QByteArray());
    }

private:
    QLabel *number(int column) const { return m_t->window.findChild<QLabel *>(columnNumberName(column)); }
    // S sent, U under way, N none, column 1 first.
    QString marksText() const
    {
        QString text;
        for (int c = 0; c < 8; ++c) {
            switch (m_t->app.grid().progress().mark(c)) {
            case SendProgress::Mark::Sent: text += u'S'; break;
            case SendProgress::Mark::UnderWay: text += u'U'; break;
            case SendProgress::Mark::None: text += u'N'; break;
            }
        }
        return text;
    }
    static int sentOf(const QString &said)
    {
        return QRegularExpression(QStringLiteral("odesláno (\\d+) z")).match(said).captured(1).toInt();
    }
    // What reached the far end after the set-up.
    QByteArray wire() const { return m_t->wire->bytes().mid(m_before); }
    bool arrived(qsizetype n, int timeoutMs) const
    {
        return QTest::qWaitFor([&] { return wire().size() >= n; }, timeoutMs);
    }
    // Into LEDTERM_SCREENSHOTS, when it names a folder, for a person to look at.
    void saveScreenshot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("LEDTERM_SCREENSHOTS");
        if (!folder.isEmpty())
            m_t->window.grab().save(QDir(folder).filePath(name));
    }

    std::unique_ptr<TerminalOnPty> m_t;
    qsizetype m_before = 0;
};

QTEST_MAIN(SendProgressXTest)
#include "sendprogress_x_test.moc"
