#include "app/assembly.h"
#include "pattern/animationfile.h"
#include "window/anim/animationcontroller.h"
#include "window/controls.h"
#include "window/grid/griddrawing.h"
#include "window/grid/gridmenu.h"
#include "window/terminal.h"
#include "patterntostring.h"
#include "recordingcomlink.h"
#include "xclose.h"
#include "xinput.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;
using ledterm::test::clickAt;
using ledterm::test::RecordingComLink;
using ledterm::test::sendDeleteWindow;
using ledterm::test::xdotool;

namespace {

// How the user closes: the animation window's ×, the main window's ×, "Konec".
enum class How { AnimationWindow, MainWindow, Exit };

// Two frames, where a new strip has one: after one click on "add" the count tells the two starts
// apart, 3 against 2.
const Frames onFile{{{0x01}, 100}, {{0x02}, 300}};

// An empty path or a file that can't be opened gives an empty string, so a save that did not
// happen compares unequal to the text of the frames.
QString text(const QString &path)
{
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Lets How be a column of test data, which Qt Test handles by its meta type.
Q_DECLARE_METATYPE(How)

// Closing with frames not saved asks "Uložit změny animace?", by the desktop's close and
// "Konec" as a person gives them and the answers by real keys and clicks; with nothing to
// lose the close goes on as it always did.
class CloseQuestionXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        m_app = std::make_unique<Assembly>(m_link);
        QVERIFY(ledterm::test::showForRealInput(&m_app->window()));
        m_app->animation().openWindow();
        w = m_app->animation().window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        m_asked = 0;
        m_savePath.clear();
        // No real file dialog opens. An empty m_savePath stands for a cancelled dialog, and the
        // count goes up whether or not a path is given.
        w->setFileChoosers([this](QWidget *, const QString &, const QString &) { return m_openPath; },
                           [this](QWidget *, const QString &, const QString &) {
                               ++m_asked;
                               return m_savePath;
                           });
        m_openPath = m_dir.filePath(QStringLiteral("opened.txt"));
        QFile file(m_openPath);
        // Written anew before each run, because the row that saves into the opened file leaves
        // three frames there; later rows would otherwise not find onFile in it.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(animationToText(onFile).toUtf8());
    }
    void cleanup() { m_app.reset(); }

    void theAnswerDecides_data()
    {
        QTest::addColumn<How>("how");
        QTest::addColumn<bool>("fromFile");    // the strip was opened from a file first
        QTest::addColumn<QString>("answer");   // xdotool's words, once the question shows
        QTest::addColumn<QString>("savePath"); // what the save dialog gives ("" a cancel)
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("asksPath");
        const QString ok = QStringLiteral("new.txt");
        const QString missing = QStringLiteral("missing/new.txt");
        const QList<std::pair<const char *, How>> hows{
            {"animation window ×", How::AnimationWindow}, {"main window ×", How::MainWindow}, {"Konec", How::Exit}};
        for (const auto &[name, how] : hows) {
            QTest::addRow("%s, Zahodit by its key", name) << how << false << "key alt+z" << ok << true << false;
            QTest::addRow("%s, Zrušit by Esc", name) << how << false << "key Escape" << ok << false << false;
            QTest::addRow("%s, Uložit clicked, a path asked", name) << how << false << "save" << ok << true << true;
            QTest::addRow("%s, Uložit, the path not given", name)
                << how << false << "save" << QString() << false << true;
            QTest::addRow("%s, Uložit, the write fails", name)
                << how << false << "key Return" << missing << false << true;
            QTest::addRow("%s, Uložit into the file opened", name) << how << true << "key alt+u" << ok << true << false;
        }
    }
    void theAnswerDecides()
    {
        QFETCH(How, how);
        QFETCH(bool, fromFile);
        QFETCH(QString, answer);
        QFETCH(QString, savePath);
        QFETCH(bool, closes);
        QFETCH(bool, asksPath);
        if (!savePath.isEmpty())
            m_savePath = m_dir.filePath(savePath);
        if (!m_savePath.isEmpty())
            QFile::remove(m_savePath);
        if (fromFile) {
            w->openAnimation();
            QCOMPARE(frames(), onFile);
        }
        xdotool(clickAt(button("add")));
        QTRY_COMPARE(int(frames().size()), fromFile ? 3 : 2);

        close(how);
        QMessageBox *box = question();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Uložit změny animace?"));
        QCOMPARE(box->button(QMessageBox::Save)->text().remove(u'&'), QStringLiteral("Uložit"));
        QCOMPARE(box->button(QMessageBox::Discard)->text().remove(u'&'), QStringLiteral("Zahodit"));
        QCOMPARE(box->button(QMessageBox::Cancel)->text().remove(u'&'), QStringLiteral("Zrušit"));
        xdotool(answer == u"save" ? clickAt(box->button(QMessageBox::Save)) : QStringLiteral("xdotool ") + answer);
        QTRY_VERIFY(!shownQuestion());

        QTRY_COMPARE(closed(how), closes);
        QTest::qWait(300); // nothing more follows
        QCOMPARE(closed(how), closes);
        QCOMPARE(m_asked, asksPath ? 1 : 0);
        const QString savedTo = fromFile ? m_openPath : m_savePath;
        const bool saved = answer != u"key alt+z" && answer != u"key Escape" && !savePath.isEmpty()
                           && savePath != u"missing/new.txt";
        QCOMPARE(text(savedTo) == animationToText(frames()), saved);
        if (answer == u"key Return")
            QVERIFY2(w->message().contains(QStringLiteral("soubor nelze zapsat")), qPrintable(w->message()));
        if (!closes) // still nothing lost: the next close asks again
            QCOMPARE(m_app->animation().document().unsaved(), true);
    }

    // Nothing that a close would lose: no question, the close goes on as designed.
    void nothingToLoseAsksNothing_data()
    {
        QTest::addColumn<How>("how");
        QTest::addColumn<QString>("before");
        for (const auto &[name, how] : QList<std::pair<const char *, How>>{{"animation window ×", How::AnimationWindow},
                                                                           {"main window ×", How::MainWindow},
                                                                           {"Konec", How::Exit}}) {
            QTest::addRow("%s, untouched", name) << how << "untouched";
            // The one frame is the grid's own picture, which the grid keeps.
            QTest::addRow("%s, only the grid drawn on", name) << how << "grid";
            QTest::addRow("%s, opened from a file", name) << how << "opened";
            QTest::addRow("%s, a frame added and undone by Ctrl+Z", name) << how << "undone";
        }
    }
    void nothingToLoseAsksNothing()
    {
        QFETCH(How, how);
        QFETCH(QString, before);
        if (before == u"grid") {
            xdotool(clickAt(m_app->window().findChild<QCheckBox *>(cellName(3, 3))));
            QTRY_COMPARE(frames()[0].columns, (Pattern{0, 0, 0x04}));
        } else if (before == u"opened") {
            w->openAnimation();
            QCOMPARE(frames(), onFile);
        } else if (before == u"undone") {
            w->openAnimation();
            xdotool(clickAt(button("add")));
            QTRY_COMPARE(int(frames().size()), 3);
            QVERIFY(m_app->animation().document().unsaved());
            xdotool(QStringLiteral("xdotool key ctrl+z")); // the window clicked last takes it
            QTRY_COMPARE(frames(), onFile);
        }
        close(how);
        QTRY_VERIFY(closed(how));
        QVERIFY(!shownQuestion());
        QCOMPARE(m_asked, 0);
    }

    // Zahodit at the animation window's close is the answer for those frames: the program's
    // end asks no more, until they change again.
    void aDiscardHoldsUntilTheNextChange()
    {
        xdotool(clickAt(button("add")));
        QTRY_COMPARE(frames().size(), size_t(2));
        close(How::AnimationWindow);
        QVERIFY(question());
        xdotool(QStringLiteral("xdotool key alt+z"));
        QTRY_VERIFY(!w->isVisible());

        m_app->animation().openWindow();
        QVERIFY(ledterm::test::showForRealInput(w));
        close(How::AnimationWindow);
        // No key is sent here, so the window can go only if no question holds it.
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(!shownQuestion());

        m_app->animation().openWindow();
        QVERIFY(ledterm::test::showForRealInput(w));
        xdotool(clickAt(button("remove")));
        QTRY_COMPARE(frames().size(), size_t(1));
        // The window is hidden when the program ends: it shows again, with the question.
        w->close();
        // The window must be gone before the main window is closed, or finding it visible later
        // would not show that the question brought it back.
        QTRY_VERIFY(!w->isVisible());
        close(How::MainWindow);
        QVERIFY(question());
        QVERIFY(w->isVisible());
        xdotool(QStringLiteral("xdotool key alt+z"));
        QTRY_VERIFY(closed(How::MainWindow));
    }

    // The walk: frames saved as the window closed; then, with the window closed, a
    // rectangle drawn in the grid and a click: the strip is as saved, the main window's undo
    // offers the grid's own steps only, the window reopens on the saved strip, and the
    // program's end asks nothing and leaves the file as it was.
    void theGridAloneWhileTheWindowIsClosed()
    {
        m_savePath = m_dir.filePath(QStringLiteral("ahoj-anim.txt"));
        QFile::remove(m_savePath);
        xdotool(clickAt(m_app->window().findChild<QCheckBox *>(cellName(1, 1))));
        QTRY_COMPARE(frames()[0].columns, (Pattern{0x01}));
        xdotool(clickAt(button("add")));
        QTRY_COMPARE(frames().size(), size_t(2));
        close(How::AnimationWindow);
        QMessageBox *box = question();
        QVERIFY(box);
        xdotool(QStringLiteral("xdotool key Return")); // "Uložit", the default
        QTRY_VERIFY(!w->isVisible());
        const Frames saved = frames();
        const QString file = text(m_savePath);
        QCOMPARE(file, animationToText(saved));

        Terminal &main = m_app->window();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        xdotool(QStringLiteral("xdotool key ctrl+shift+e"));
        QTRY_COMPARE(m_app->grid().drawing().tool(), DrawTool::Rectangle);
        const QPoint a = cellCentre(2, 2), b = cellCentre(5, 4);
        xdotool(QStringLiteral(
                    "xdotool mousemove %1 %2 sleep 0.1 mousedown 1 sleep 0.1 mousemove %3 %4 sleep 0.1 mouseup 1")
                    .arg(a.x())
                    .arg(a.y())
                    .arg(b.x())
                    .arg(b.y()));
        // Over frame 2, which the grid still shows: a copy of frame 1.
        const Pattern rectangle{0x01, 0x0E, 0x0A, 0x0A, 0x0E};
        QTRY_COMPARE(main.grid().pattern(), rectangle);
        QCOMPARE(frames(), saved);
        QAction *undo = main.findChild<QAction *>(QStringLiteral("undo"));
        QTRY_COMPARE(undo->text(), QStringLiteral("Zpět: obdélník"));
        xdotool(QStringLiteral("xdotool key ctrl+z"));
        QTRY_COMPARE(main.grid().pattern(), Pattern{0x01});
        // Under it only what the grid did before the window first opened: nothing here.
        QCOMPARE(undo->isEnabled(), false);
        QCOMPARE(frames(), saved);
        xdotool(QStringLiteral("xdotool key ctrl+shift+z"));
        QTRY_COMPARE(main.grid().pattern(), rectangle);
        QCOMPARE(frames(), saved);
        QVERIFY(!m_app->animation().document().unsaved());

        xdotool(QStringLiteral("xdotool key ctrl+shift+a"));
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(frames(), saved);
        QTRY_COMPARE(main.grid().pattern(),
                     saved[size_t(m_app->animation().document().animation().selected())].columns);
        QVERIFY(!m_app->animation().document().unsaved());
        w->close();
        QTRY_VERIFY(!w->isVisible());
        // The grid's picture the window's opening put aside comes back by the grid's undo.
        QTRY_COMPARE(undo->text(), QStringLiteral("Zpět: Otevřít animaci"));
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        xdotool(QStringLiteral("xdotool key ctrl+z"));
        QTRY_COMPARE(main.grid().pattern(), rectangle);
        QCOMPARE(frames(), saved);

        xdotool(clickAt(m_app->window().findChild<QCheckBox *>(cellName(8, 8))));
        QTRY_COMPARE(main.grid().pattern()[7], quint8(0x80));
        close(How::Exit);
        QTRY_VERIFY(closed(How::Exit));
        QVERIFY(!shownQuestion());
        QCOMPARE(text(m_savePath), file);
    }

private:
    Frames frames() const { return m_app->animation().document().animation().frames(); }
    QPushButton *button(const char *name) const { return w->findChild<QPushButton *>(name); }
    QPoint cellCentre(int c, int r) const
    {
        const QCheckBox *cell = m_app->window().findChild<QCheckBox *>(cellName(c, r));
        return cell->mapToGlobal(cell->rect().center());
    }

    void close(How how)
    {
        switch (how) {
        case How::AnimationWindow: sendDeleteWindow(w->winId()); break;
        case How::MainWindow: sendDeleteWindow(m_app->window().winId()); break;
        case How::Exit: xdotool(clickAt(m_app->window().findChild<QPushButton *>("Command3"))); break;
        }
    }
    // The animation window counts as closed once hidden; the other two routes end the program,
    // which the gate's state tells.
    bool closed(How how) const
    {
        if (how == How::AnimationWindow)
            return !w->isVisible();
        return m_app->gate().state() == HandlerGate::State::Ended;
    }
    // Looked up afresh at each call, and below the animation window whichever route was taken, so
    // no pointer to an answered box is kept.
    QMessageBox *shownQuestion() const
    {
        auto *box = w->findChild<QMessageBox *>(QStringLiteral("closeQuestion"));
        return box && box->isVisible() ? box : nullptr;
    }
    // The question once it shows, given the keyboard (no window manager here does that);
    // null when none shows.
    QMessageBox *question() const
    {
        if (!QTest::qWaitFor([this] { return shownQuestion() != nullptr; }, 5000))
            return nullptr;
        // The waits below run the event loop, in which the box may be deleted; the QPointer then
        // turns null, and it is tested after each wait.
        const QPointer<QMessageBox> box = shownQuestion();
        if (!QTest::qWaitForWindowExposed(box) || !box)
            return nullptr;
        box->activateWindow();
        return QTest::qWaitForWindowActive(box) && box ? box.data() : nullptr;
    }

    QTemporaryDir m_dir;
    // Declared before m_app, which is built on it, so that it is destroyed after it.
    RecordingComLink m_link;
    std::unique_ptr<Assembly> m_app;
    // Taken from m_app in each init(); not to be used once cleanup() has reset m_app.
    AnimationWindow *w = nullptr;
    QString m_openPath;
    QString m_savePath;
    int m_asked = 0;
};

QTEST_MAIN(CloseQuestionXTest)
#include "closequestion_x_test.moc"
