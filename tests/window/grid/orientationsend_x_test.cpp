#include "app/assembly.h"
#include "gate/pause.h"
#include "monitor/sessionlog.h"
#include "pattern/orientation.h"
#include "serial/qserialcomlink.h"
#include "window/controls.h"
#include "window/grid/gridmenu.h"
#include "window/grid/matrixpicture.h"
#include "window/grid/orientationwizard.h"
#include "window/log/sessionlogcontroller.h"
#include "window/terminal.h"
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
#include <QToolButton>

using namespace ledterm;
using ledterm::test::rowsOf;

Q_DECLARE_METATYPE(ledterm::ModuleWay)

// The program set to a module's way and the emulator wired that way: what the grid shows
// is what lights, and the wizard's pictures are what such a module shows of the test
// figure. The link is a real serial port to the emulator; its pauses are a tenth of the
// real ones, as only what lights is looked at here.
class OrientationSendTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        if (m_app)
            m_app->orientation().setWay(ModuleWay::Normal);
        m_app.reset();
        m_window = nullptr;
        QVERIFY(m_emulator.stop());
    }

    void theMatrixShowsTheGrid_data()
    {
        QTest::addColumn<ModuleWay>("way");
        for (ModuleWay way : allModuleWays)
            QTest::newRow(qPrintable(moduleWayName(way))) << way;
    }
    void theMatrixShowsTheGrid()
    {
        QFETCH(ModuleWay, way);
        startSession(way);
        m_app->orientation().setWay(way);
        // Lopsided, so that any turn or mirror shows.
        for (const auto &[c, r] :
             QList<QPair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {3, 1}, {5, 6}, {8, 8}, {7, 2}})
            cell(c, r)->setChecked(true);
        action("sendPattern")->trigger();
        QVERIFY(waitForWrites(8, 20000));
        QCOMPARE(rowsOf(m_emulator.writes.back()), gridRows());

        // The log tells the way before the pattern's bytes.
        const QString log = m_app->log().log().text();
        const qsizetype note = log.indexOf(QStringLiteral("natočení modulu: ") + moduleWayCaption(way) + u'\n');
        QVERIFY2(note >= 0, qPrintable(log));
        // Then the pattern's sixteen bytes, and no other byte sent (the echoes come back).
        const QStringList after = log.mid(note).split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("  → "));
        QCOMPARE(after.size(), 16);
        for (const QString &line : after)
            QVERIFY2(line.contains(u"→") && line.contains(u"[Odeslat obrazec do displeje]"), qPrintable(line));
    }

    void theWizardsPicturesAreWhatLights_data() { theMatrixShowsTheGrid_data(); }
    // "Vyzkoušet" sends the figure as it is, whatever way is chosen; the picture of the
    // module's own way is what it shows.
    void theWizardsPicturesAreWhatLights()
    {
        QFETCH(ModuleWay, way);
        startSession(way);
        m_app->orientation().setWay(way == ModuleWay::Normal ? ModuleWay::Cw90 : ModuleWay::Normal);
        OrientationWizard *wizard = m_app->grid().orientationWizard();
        wizard->tryButton()->click();
        QVERIFY(waitForWrites(8, 20000));
        const QImage picture = wizard->choice(way)->icon().pixmap(OrientationWizard::pictureSide).toImage();
        QStringList shown;
        for (int r = 1; r <= 8; ++r) {
            QString row;
            for (int c = 1; c <= 8; ++c)
                row += MatrixPicture::looksLit(picture, c, r) ? u'1' : u'0';
            shown << row;
        }
        QCOMPARE(rowsOf(m_emulator.writes.back()), shown);
    }

    // Chosen by a real click in the wizard opened from the grid's menu; remembered, and named
    // in the menu.
    void aClickOnAPictureChoosesTheWay()
    {
        startSession(ModuleWay::Normal);
        action("orientation")->trigger();
        OrientationWizard *wizard = m_app->grid().orientationWizard();
        QVERIFY(QTest::qWaitForWindowExposed(wizard));
        QToolButton *choice = wizard->choice(ModuleWay::MirrorCw90);
        ledterm::test::xdotool(ledterm::test::clickAt(choice));
        QTRY_COMPARE(m_app->orientation().way(), ModuleWay::MirrorCw90);
        QVERIFY(choice->isChecked());
        QCOMPARE(action("orientation")->text(),
                 QStringLiteral("Natočení modulu: ") + moduleWayCaption(ModuleWay::MirrorCw90) + u'…');
        QCOMPARE(OrientationSetting().way(), ModuleWay::MirrorCw90);
    }

private:
    void startSession(ModuleWay way)
    {
        QVERIFY(m_emulator.start({"--orientation", moduleWayName(way)}));

        m_app = std::make_unique<Assembly>(m_link);
        // The grid's tools go at the pace: a tenth of the designed one, as the link's pauses.
        m_app->pace().setMs(40);
        m_window = &m_app->window();
        QVERIFY(ledterm::test::showForRealInput(m_window));
        m_window->findChild<QLineEdit *>("Text1")->setText(m_emulator.settings);
        m_window->findChild<QPushButton *>("Command8")->click();
        QCOMPARE(m_window->findChild<QLineEdit *>("Text2")->text(), m_emulator.settings + QStringLiteral(" : OTEVŘEN"));
        // From power-up to a display that shows its eight columns.
        action("prepareDisplay")->trigger();
        QVERIFY(waitForWrites(5, 20000));
        m_emulator.writes.clear();
    }
    QCheckBox *cell(int c, int r) const { return m_window->findChild<QCheckBox *>(cellName(c, r)); }
    QAction *action(const QString &name) const
    {
        auto *a = m_window->findChild<QAction *>(name);
        if (!a)
            qFatal("no action %s", qPrintable(name));
        return a;
    }
    QStringList gridRows() const { return test::rowsOf(m_window->grid().pattern()); }
    bool waitForWrites(size_t n, int timeoutMs)
    {
        (void)QTest::qWaitFor([&] { return m_emulator.writes.size() >= n; }, timeoutMs);
        QTest::qWait(100); // nothing more comes
        return m_emulator.writes.size() == n;
    }

    test::EmulatorStream m_emulator;
    QSerialComLink m_link{[](double ms) { pauseHandler(ms / 10); }};
    std::unique_ptr<Assembly> m_app;
    Terminal *m_window = nullptr;
};

QTEST_MAIN(OrientationSendTest)
#include "orientationsend_x_test.moc"
