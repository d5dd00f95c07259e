#include "app/assembly.h"
#include "pattern/ledpicture.h"
#include "pattern/scrolltext.h"
#include "gate/pause.h"
#include "serial/qserialcomlink.h"
#include "window/anim/animationcontroller.h"
#include "window/anim/framestrip.h"
#include "window/anim/scrolltextdialog.h"
#include "window/terminal.h"
#include "emulatorstream.h"
#include "xinput.h"

#include <QAction>
#include <QCheckBox>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace ledterm;
using ledterm::test::rowsOf;

namespace {

const Pattern heart{0x0C, 0x1E, 0x3E, 0x7C, 0x7C, 0x3E, 0x1E, 0x0C};
const Pattern beat{0x0C, 0x1E, 0x1C, 0x7C, 0x7C, 0x1C, 0x1E, 0x0C};  // two columns change
const Pattern small{0x00, 0x00, 0x1C, 0x38, 0x38, 0x1C, 0x00, 0x00}; // six change

// What the device session logs while it lives, its category turned on.
class SessionLogLines {
public:
    SessionLogLines()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("ledterm.session.debug=true"));
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (s_lines && QByteArrayView(context.category) == "ledterm.session")
                s_lines->append(text);
        });
    }
    ~SessionLogLines()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    const QStringList &lines() const { return m_lines; }

private:
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// The animation played on the emulator's matrix, started by a person's clicks.
class AnimationXTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        m_app.reset();
        QVERIFY(m_emulator.stop());
    }

    // A click on a frame selects it; a click on "Přehrát" plays the frames, and the
    // matrix shows each frame in turn, each sent as the columns that change.
    void clickedPlayShowsEachFrameOnTheMatrix()
    {
        start({});
        AnimationWindow *w = m_app->animation().window();
        QVERIFY(ledterm::test::showForRealInput(w));
        FrameStrip *strip = w->strip();
        const QRect first = strip->frameRect(0);
        ledterm::test::xdotool(QStringLiteral("xdotool mousemove %1 %2 click 1")
                                   .arg(strip->viewport()->mapToGlobal(first.center()).x())
                                   .arg(strip->viewport()->mapToGlobal(first.center()).y()));
        QTRY_COMPARE(m_app->animation().document().animation().selected(), 0);
        QCOMPARE(m_app->window().grid().pattern(), heart);

        ledterm::test::xdotool(ledterm::test::clickAt(w->findChild<QPushButton *>("play")));
        QTRY_VERIFY_WITH_TIMEOUT(m_emulator.writes.size() >= 8 + 2 + 6, 20000);
        QTRY_VERIFY(!m_app->animation().player().playing());
        QTest::qWait(300); // nothing more comes
        QCOMPARE(m_emulator.writes.size(), size_t(16));
        QCOMPARE(rowsOf(m_emulator.writes[7]), rowsOf(heart));
        QCOMPARE(rowsOf(m_emulator.writes[9]), rowsOf(beat));
        QCOMPARE(rowsOf(m_emulator.writes[15]), rowsOf(small));
        QCOMPARE(m_emulator.lost.size(), size_t(0));
        // Frame 2's first write no sooner than frame 1's time after frame 1's first.
        const double apart = m_emulator.writes[8][u"addressAtMs"].toDouble()
                             - m_emulator.writes[0][u"addressAtMs"].toDouble();
        QVERIFY2(apart >= 400 - 10, qPrintable(QString::number(apart)));
    }

    // The emulator's --min-gap below the pace loses nothing; above it, it says what it lost.
    void theLineKeepsThePace_data()
    {
        QTest::addColumn<double>("minGapMs");
        QTest::addColumn<bool>("loses");
        QTest::newRow("gap 10 ms under a 20 ms pace") << 10.0 << false;
        QTest::newRow("gap 40 ms over a 20 ms pace") << 40.0 << true;
    }
    void theLineKeepsThePace()
    {
        QFETCH(double, minGapMs);
        QFETCH(bool, loses);
        start({QStringLiteral("--min-gap"), QString::number(minGapMs)});
        m_app->animation().window()->play();
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->animation().player().playing(), 20000);
        QTest::qWait(500);
        if (loses) {
            QVERIFY(!m_emulator.lost.empty());
            QVERIFY(m_emulator.writes.size() < 16);
        } else {
            QCOMPARE(m_emulator.lost.size(), size_t(0));
            QCOMPARE(m_emulator.writes.size(), size_t(16));
            QCOMPARE(rowsOf(m_emulator.writes.back()), rowsOf(small));
        }
    }

    // "Text…" clicked, the text typed, the narrow font and whole cells chosen by keys, Enter:
    // the frames are those of that font, and they play on the matrix.
    void theNarrowFontChosenByKeys()
    {
        start({});
        AnimationWindow *w = m_app->animation().window();
        QVERIFY(ledterm::test::showForRealInput(w));
        ledterm::test::xdotool(ledterm::test::clickAt(w->findChild<QPushButton *>("text")));
        QTRY_VERIFY(w->textDialog()->isVisible());
        QTRY_VERIFY(w->textDialog()->textLine()->hasFocus());
        ledterm::test::xdotool(QStringLiteral("xdotool type --delay 30 Hi"));
        QTRY_COMPARE(w->textDialog()->text(), QStringLiteral("Hi"));
        ledterm::test::xdotool(QStringLiteral("xdotool key --delay 50 alt+o Down alt+p"));
        QTRY_COMPARE(w->textDialog()->options().font, (FontChoice{Typeface::Narrow, false}));
        ledterm::test::xdotool(QStringLiteral("xdotool key Return"));
        QTRY_VERIFY(!w->textDialog()->isVisible());

        ScrollOptions narrow;
        narrow.font = {Typeface::Narrow, false};
        const Frames expected = makeScrollFrames(QStringLiteral("Hi"), narrow).frames;
        // Added after the selected third frame: two cells of five, a gap, eight to pass.
        QCOMPARE(int(expected.size()), 5 + 1 + 5 + 8);
        Frames frames = m_app->animation().document().animation().frames();
        QCOMPARE(Frames(frames.begin() + 3, frames.end()), expected);
    }

    // "Uložit jako PNG…" clicked opens its menu; the key of "celý pás" saves every frame
    // on one sheet, and "Uložit jako GIF…" by its Alt key the animation.
    void picturesSavedByClicksAndKeys()
    {
        start({});
        AnimationWindow *w = m_app->animation().window();
        QVERIFY(ledterm::test::showForRealInput(w));
        QTemporaryDir dir;
        QString asked;
        w->setPictureChooser([&](QWidget *, const QString &caption, const QString &, const QString &suffix) {
            asked = caption;
            return dir.filePath(QStringLiteral("obrazek.") + suffix);
        });
        // The menu runs a loop of its own until it closes, so the key comes in the same
        // script, once the menu shows.
        bool menuShown = false;
        QMenu *menu = w->findChild<QMenu *>("savePngMenu");
        connect(menu, &QMenu::aboutToShow, this, [&] { menuShown = true; });
        ledterm::test::xdotool(ledterm::test::clickAt(w->findChild<QPushButton *>("savePng"))
                               + QStringLiteral(" sleep 1 key c"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("obrazek.png"))), 10000);
        QVERIFY(menuShown);
        QCOMPARE(asked, QStringLiteral("Uložit pás jako PNG"));
        const QImage sheet(dir.filePath(QStringLiteral("obrazek.png")));
        const SheetLayout layout = sheetLayout(3);
        // Three frames: two on the first row, one on the second.
        QCOMPARE(sheet.size(), QSize(layout.frameAt(1).x() + layout.frameSide() + layout.gap,
                                     layout.frameAt(2).y() + layout.frameSide() + layout.gap));

        ledterm::test::xdotool(QStringLiteral("xdotool key alt+g"));
        QTRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("obrazek.gif"))));
        QCOMPARE(asked, QStringLiteral("Uložit jako GIF"));
        QCOMPARE(QImageReader(dir.filePath(QStringLiteral("obrazek.gif"))).imageCount(), 3);
    }

    // With live sending on (F7), "Zastavit" clicked while frame 2 shows: once its last write
    // is through, the columns where the module differs from the grid go again, and the
    // module shows what the grid shows (the selected frame 3), which the play never reached.
    // Both clicks are the session's commands, as the command line's play is.
    void zastavitWithLiveSendingPutsTheGridBack()
    {
        start({});
        const SessionLogLines session;
        Terminal &window = m_app->window();
        // The main window given the keyboard (no window manager here does it), then its key.
        ledterm::test::xdotool(QStringLiteral("xdotool windowfocus --sync %1 key F7").arg(window.winId()));
        QTRY_VERIFY(window.findChild<QAction *>("liveSending")->isChecked());
        // Live sending turned on sends the grid to a device that may not show it.
        QTRY_COMPARE_WITH_TIMEOUT(m_emulator.writes.size(), size_t(8), 5000);
        QTRY_VERIFY(m_app->gate().settled());
        QCOMPARE(rowsOf(m_emulator.writes.back()), rowsOf(small));
        m_emulator.writes.clear();

        AnimationWindow *w = m_app->animation().window();
        AnimationDocument &doc = m_app->animation().document();
        doc.edit(QStringLiteral("test"), [](Animation &a) {
            return a.replaceAll({{heart, 400}, {beat, 5000}, {small, 400}});
        });
        doc.select(2);
        QCOMPARE(window.grid().pattern(), small);
        QVERIFY(ledterm::test::showForRealInput(w));
        std::vector<int> started;
        connect(&m_app->animation().player(), &AnimationPlayer::frameStarted, this, [&](int index) {
            started.push_back(index);
            if (index == 1)
                ledterm::test::xdotool(ledterm::test::clickAt(w->findChild<QPushButton *>("stop")));
        });
        ledterm::test::xdotool(ledterm::test::clickAt(w->findChild<QCheckBox *>("loop")) + QStringLiteral(" sleep 0.2 ")
                               + ledterm::test::clickAt(w->findChild<QPushButton *>("play")).mid(8));
        QTRY_VERIFY_WITH_TIMEOUT(!started.empty(), 5000);
        QVERIFY(w->findChild<QCheckBox *>("loop")->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->animation().player().playing(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(m_emulator.writes.back()), rowsOf(small), 5000);
        QCOMPARE(started, std::vector<int>({0, 1}));
        QTest::qWait(300); // nothing more comes
        QCOMPARE(rowsOf(m_emulator.writes.back()), rowsOf(small));
        QCOMPARE(m_emulator.lost.size(), size_t(0));
        // Heart over small (every column), beat over heart, then back from beat to small.
        QCOMPARE(m_emulator.writes.size(), size_t(8 + 2 + 6));
        QCOMPARE(session.lines(), (QStringList{"player: 3 frames, 0 rounds", "stop: player"}));
    }

    // During a play "DISPLEJ VYP" clicked, and "DISPLEJ ZAP" while the first waits in its
    // pause: each runs once the write under way is through, in the order clicked, the second
    // without waiting for another click, and the play goes on after them, in whole pairs.
    void clicksDuringAPlayRunInTheirOrderAndThePlayGoesOn()
    {
        start({});
        Terminal &window = m_app->window();
        AnimationWindow *w = m_app->animation().window();
        QVERIFY(ledterm::test::showForRealInput(w));
        ledterm::test::xdotool(ledterm::test::clickAt(w->findChild<QCheckBox *>("loop")) + QStringLiteral(" sleep 0.2 ")
                               + ledterm::test::clickAt(w->findChild<QPushButton *>("play")).mid(8));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->animation().player().playing(), 5000);
        // Out of the main window's way, so that the clicks reach its buttons.
        w->move(0, window.frameGeometry().bottom() + 40);
        QTRY_VERIFY(!w->frameGeometry().intersects(window.frameGeometry()));
        QTRY_VERIFY_WITH_TIMEOUT(m_emulator.writes.size() >= 4, 5000);
        ledterm::test::xdotool(ledterm::test::clickAt(window.findChild<QPushButton *>("Command6"))
                               + QStringLiteral(" sleep 0.15 ")
                               + ledterm::test::clickAt(window.findChild<QPushButton *>("Command5")).mid(8));
        const auto shutdowns = [&] {
            std::vector<int> values;
            for (const QJsonObject &write : m_emulator.writes)
                if (write.value(QStringLiteral("register")).toString() == QStringLiteral("SHUTDOWN"))
                    values.push_back(write.value(QStringLiteral("data")).toInt());
            return values;
        };
        // Each sequence takes two pauses of 400 ms.
        QTRY_COMPARE_WITH_TIMEOUT(shutdowns(), (std::vector<int>{0, 1}), 6000);
        const size_t afterThem = m_emulator.writes.size();
        QTRY_VERIFY_WITH_TIMEOUT(m_emulator.writes.size() >= afterThem + 4, 5000); // the play goes on
        QVERIFY(m_app->animation().player().playing());
        for (size_t i = 0; i < m_emulator.writes.size(); ++i) {
            // Whole pairs: the play's columns and the two sequences' writes, nothing shifted.
            const int address = m_emulator.writes[i].value(QStringLiteral("address")).toInt();
            QVERIFY2((address >= 1 && address <= 8) || address == 12, qPrintable(QString::number(i)));
        }
        QCOMPARE(m_emulator.lost.size(), size_t(0));
    }

    // The window's pace button clicked opens the grid's pace menu; chosen there by keys,
    // the pace is the grid's too, and both show it.
    void thePaceChangedFromTheWindow()
    {
        start({});
        AnimationWindow *w = m_app->animation().window();
        QVERIFY(ledterm::test::showForRealInput(w));
        auto *button = w->findChild<QToolButton *>("pace");
        QCOMPARE(button->text(), QStringLiteral("20 ms"));
        // The menu runs a loop of its own: the keys come in the same script, once it shows.
        ledterm::test::xdotool(ledterm::test::clickAt(button)
                               + QStringLiteral(" sleep 1 key --delay 100 Down Down Down Return"));
        QTRY_COMPARE_WITH_TIMEOUT(m_app->pace().ms(), 50.0, 10000);
        QCOMPARE(button->text(), QStringLiteral("50 ms"));
        QVERIFY(m_app->window().findChild<QAction *>("pace50")->isChecked());
    }

private:
    // The emulator on a link of its own, the program's port open on it with the display
    // prepared (shown), the pace at 20 ms and three frames of 400 ms.
    void start(const QStringList &extra)
    {
        QVERIFY(m_emulator.start(extra));

        m_app = std::make_unique<Assembly>(m_link);
        Terminal &window = m_app->window();
        QVERIFY(ledterm::test::showForRealInput(&window));
        window.findChild<QLineEdit *>("Text1")->setText(m_emulator.settings);
        window.findChild<QPushButton *>("Command8")->click();
        QCOMPARE(window.findChild<QLineEdit *>("Text2")->text(), m_emulator.settings + QStringLiteral(" : OTEVŘEN"));
        // The pace is remembered: an earlier row's would reach the preparation too.
        m_app->pace().setMs(400);
        window.findChild<QAction *>("prepareDisplay")->trigger();
        // The tool's writes take a turn each: the gate is idle between them, so the writes
        // themselves tell when it is done.
        QTRY_COMPARE_WITH_TIMEOUT(m_emulator.writes.size(), size_t(5), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->gate().settled(), 5000);
        m_emulator.writes.clear();

        m_app->pace().setMs(20);
        AnimationController &anim = m_app->animation();
        window.grid().setPattern(heart);
        anim.openWindow();
        AnimationDocument &doc = anim.document();
        doc.edit(QStringLiteral("test"), [](Animation &a) {
            return a.replaceAll({{heart, 400}, {beat, 400}, {small, 400}});
        });
        doc.select(2);
    }

    test::EmulatorStream m_emulator;
    QSerialComLink m_link{pauseHandler};
    std::unique_ptr<Assembly> m_app;
};

QTEST_MAIN(AnimationXTest)
#include "animation_x_test.moc"
