#include "app/assembly.h"
#include "window/anim/animationcontroller.h"
#include "window/anim/animationwindow.h"
#include "window/anim/framestrip.h"
#include "window/controls.h"
#include "window/grid/gridmenu.h"
#include "window/grid/gridfiles.h"
#include "window/grid/imagepreview.h"
#include "window/terminal.h"
#include "gifwriter.h"
#include "pattern/imageimport.h"
#include "patterntostring.h"
#include "recordingcomlink.h"
#include "xinput.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace ledterm;
using ledterm::test::clickAt;
using ledterm::test::RecordingComLink;
using ledterm::test::xdotool;

namespace {

// What the user sees of the grid and the strip together.
struct Seen {
    Frames frames;
    Pattern grid;
    bool operator==(const Seen &) const = default;
};

char *toString(const Seen &seen)
{
    QStringList frames;
    for (const Frame &f : seen.frames)
        frames << u'{' + asNumbers(f.columns) + QStringLiteral("} %1 ms").arg(f.ms);
    return qstrdup(qPrintable(
        QStringLiteral("grid {%1}; frames %2").arg(asNumbers(seen.grid), frames.join(QStringLiteral(", ")))));
}

} // namespace

// Undo and redo of the grid and the animation's strip together, by a person's clicks and
// keys: each step gives back what was seen before it, and selecting a frame is no step.
class AnimationUndoXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    }
    void init()
    {
        m_app = std::make_unique<Assembly>(m_link);
        QVERIFY(ledterm::test::showForRealInput(&m_app->window()));
        m_app->animation().openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_app->animation().window()));
    }
    void cleanup() { m_app.reset(); }

    // Frames X and Y, a third added, frame 1 and then frame 2 clicked: Ctrl+Z takes back the
    // third frame, and Y stays Y. Further Ctrl+Z and Ctrl+Shift+Z walk every state back and
    // forth, each grid step on the frame it was made on.
    void selectingAFrameIsNoStep()
    {
        std::vector<Seen> states{seen()};
        const auto did = [&](const QString &what) {
            QVERIFY2(seen() != states.back(), qPrintable(what));
            states.push_back(seen());
        };
        clickCell(1, 1); // X
        QTRY_COMPARE(frames()[0].columns, (Pattern{0x01}));
        did(QStringLiteral("X"));
        click(button("add"));
        QTRY_COMPARE(frames().size(), size_t(2));
        did(QStringLiteral("a second frame"));
        clickCell(1, 1);
        QTRY_COMPARE(frames()[1].columns, Pattern{});
        did(QStringLiteral("X off"));
        clickCell(2, 2); // Y
        QTRY_COMPARE(frames()[1].columns, (Pattern{0, 0x02}));
        did(QStringLiteral("Y"));
        click(button("add"));
        QTRY_COMPARE(frames().size(), size_t(3));
        did(QStringLiteral("a third frame"));
        const int steps = m_app->undo().count();

        clickFrame(0);
        QTRY_COMPARE(selected(), 0);
        QTRY_COMPARE(grid(), (Pattern{0x01}));
        clickFrame(1);
        QTRY_COMPARE(selected(), 1);
        QTRY_COMPARE(grid(), (Pattern{0, 0x02}));
        QCOMPARE(frames().size(), size_t(3));

        key("ctrl+z"); // the third frame goes, and frame 2 is still Y
        QTRY_COMPARE(frames().size(), size_t(2));
        QCOMPARE(frames()[1].columns, (Pattern{0, 0x02}));
        QCOMPARE(seen(), states[states.size() - 2]);
        QCOMPARE(m_app->undo().count(), steps);
        for (size_t i = states.size() - 2; i-- > 0;) {
            key("ctrl+z");
            QTRY_COMPARE(m_app->undo().index(), int(i));
            QCOMPARE(seen(), states[i]);
        }
        for (size_t i = 1; i < states.size(); ++i) {
            key("ctrl+shift+z");
            QTRY_COMPARE(m_app->undo().index(), int(i));
            QCOMPARE(seen(), states[i]);
        }
    }

    // "Použít" of a three-frame picture is one step: one Ctrl+Z gives back the strip and the
    // grid as they were, one Ctrl+Shift+Z the picture's frames again.
    void animatedPictureIsOneStep()
    {
        clickCell(4, 4);
        QTRY_COMPARE(frames()[0].columns, (Pattern{0, 0, 0, 0x08}));
        QTRY_COMPARE(m_app->undo().count(), 1); // once the click's turn of the loop is over
        const Seen before = seen();
        const int steps = 1;

        const QString path = m_dir.filePath(QStringLiteral("three.gif"));
        std::vector<ledterm::test::GifFrame> pictures;
        for (int f = 0; f < 3; ++f) {
            QByteArray indices(64, '\0');
            for (int y = 0; y < 8; ++y)
                indices[y * 8 + f] = 1; // column f + 1 dark
            pictures.push_back({{8, 8}, indices, 10 * (f + 1)});
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ledterm::test::gifFile({8, 8}, {qRgb(255, 255, 255), qRgb(0, 0, 0)}, pictures));
        file.close();
        m_app->grid().setImageChooser([&path](QWidget *, const QString &, const QString &) { return path; });
        m_app->window().findChild<QAction *>("openImage")->trigger();
        // Read off the window's thread: the preview comes once the picture is read.
        QTRY_VERIFY(m_app->window().findChild<ImagePreview *>());
        auto *preview = m_app->window().findChild<ImagePreview *>();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        click(preview->applyButton());
        QTRY_COMPARE(frames().size(), size_t(3));
        QTRY_VERIFY(!m_app->window().findChild<ImagePreview *>());
        const Seen after = seen();
        QCOMPARE(after.grid, (Pattern{0xFF}));
        QCOMPARE(m_app->undo().count(), steps + 1);

        key("ctrl+z");
        QTRY_COMPARE(m_app->undo().index(), steps);
        QCOMPARE(seen(), before);
        key("ctrl+shift+z");
        QTRY_COMPARE(m_app->undo().index(), steps + 1);
        QCOMPARE(seen(), after);
    }

    // "Uložit jako GIF…" clicked, then the grid's "Otevřít obrázek…" chosen from its menu by
    // clicks and "Použít": the strip is the frames and times saved, lit as they were (the
    // picture's dark board would light every cell at any threshold), and the threshold is
    // not offered.
    void ourGifOpensBackAsSaved()
    {
        clickCell(1, 1);
        QTRY_COMPARE(frames()[0].columns, (Pattern{0x01}));
        click(button("add"));
        QTRY_COMPARE(frames().size(), size_t(2));
        clickCell(8, 8);
        QTRY_COMPARE(frames()[1].columns, (Pattern{0x01, 0, 0, 0, 0, 0, 0, 0x80}));
        m_app->animation().document().edit(QStringLiteral("time"), [](Animation &a) {
            a.setMs(125); // the selected frame, 2
            return true;
        });
        const Frames saved = frames();
        const QString path = m_dir.filePath(QStringLiteral("ahoj.gif"));
        AnimationWindow *w = m_app->animation().window();
        w->setPictureChooser([&path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        click(button("saveGif"));
        QTRY_VERIFY(QFile::exists(path));
        QTRY_VERIFY2(w->message().contains(QStringLiteral("ahoj.gif")), qPrintable(w->message()));

        m_app->animation().document().replace(QStringLiteral("other"), {{Pattern{}, 500}});
        m_app->grid().setImageChooser([&path](QWidget *, const QString &, const QString &) { return path; });
        QWidget *cell = m_app->window().findChild<QCheckBox *>(cellName(4, 4));
        const QPoint at = cell->mapToGlobal(cell->rect().center());
        xdotool(QStringLiteral("xdotool mousemove %1 %2 click 3").arg(at.x()).arg(at.y()));
        QMenu *menu = m_app->grid().menu();
        QTRY_VERIFY(menu->isVisible());
        const QPoint entry = menu->mapToGlobal(
            menu->actionGeometry(m_app->window().findChild<QAction *>("openImage")).center());
        xdotool(QStringLiteral("xdotool mousemove %1 %2 sleep 0.2 click 1").arg(entry.x()).arg(entry.y()));
        QTRY_VERIFY(m_app->window().findChild<ImagePreview *>());
        auto *preview = m_app->window().findChild<ImagePreview *>();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QVERIFY(!preview->threshold()->isEnabled());
        click(preview->applyButton());
        QTRY_COMPARE(frames(), saved);
        QCOMPARE(grid(), saved[0].columns);

        // The animation window's "Otevřít animaci…" clicked opens it too, read off the
        // window's thread; a picture not ours it leaves to the grid's menu.
        const QString other = m_dir.filePath(QStringLiteral("cizi.gif"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            ledterm::test::gifFile({8, 8}, {qRgb(255, 255, 255), qRgb(0, 0, 0)}, {{{8, 8}, QByteArray(64, '\1'), 10}}));
        file.close();
        QString chosen;
        w->setFileChoosers([&chosen](QWidget *, const QString &, const QString &) { return chosen; },
                           [](QWidget *, const QString &, const QString &) { return QString(); });
        for (const QString &picture : {other, path}) {
            m_app->animation().document().replace(QStringLiteral("other"), {{Pattern{}, 500}});
            chosen = picture;
            const QString before = w->message();
            click(button("open"));
            QTRY_VERIFY(!w->busy() && w->message() != before && !w->message().contains(QStringLiteral("čtu obrázek")));
            if (picture == other) {
                QVERIFY2(w->message().contains(QStringLiteral("obrázek neuložil tento program")),
                         qPrintable(w->message()));
                QCOMPARE(frames(), (Frames{{Pattern{}, 500}}));
            }
        }
        QTRY_COMPARE(frames(), saved);
        QCOMPARE(w->message(), QStringLiteral("Otevřena animace „ahoj.gif“: 2 snímky."));
    }

    // "Uložit jako GIF…" of the longest strip is made off the window's thread: the notice
    // counts its frames, a real click on the grid does its job while it runs, and Esc in
    // the window stops it, no file written; let run, the file holds every frame.
    void theWindowAnswersWhileAGifIsSaved_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("let run") << false;
        QTest::newRow("stopped by Esc") << true;
    }
    void theWindowAnswersWhileAGifIsSaved()
    {
        QFETCH(bool, stopped);
        Frames strip;
        for (int i = 0; i < animationMaxFrames; ++i)
            strip.push_back({Pattern{quint8(i), quint8(i >> 8)}, 10});
        QVERIFY(m_app->animation().document().replace(QStringLiteral("long"), strip));
        const QString path = m_dir.filePath(QStringLiteral("dlouha.gif"));
        QFile::remove(path);
        AnimationWindow *w = m_app->animation().window();
        w->setPictureChooser([&path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        click(button("saveGif"));
        QTRY_VERIFY(w->busy());
        QTRY_VERIFY2(w->message().startsWith(QStringLiteral("Uložit jako GIF: "))
                         && w->message().endsWith(QStringLiteral(" z 10\u00a0000 snímků… (Esc zastaví)")),
                     qPrintable(w->message()));

        clickCell(8, 1);
        QTRY_COMPARE(grid()[7], quint8(0x01));
        QVERIFY(w->busy()); // the click was answered while the picture was still being made
        if (stopped) {
            // Into the animation window, on its bare edge, then Esc there.
            const QPoint edge = w->mapToGlobal(QPoint(3, 3));
            xdotool(QStringLiteral("xdotool mousemove %1 %2 click 1 sleep 0.2 key Escape").arg(edge.x()).arg(edge.y()));
            QTRY_COMPARE(w->message(), QStringLiteral("Uložit jako GIF: zastaveno, soubor nevznikl"));
            QVERIFY(!w->busy());
            QVERIFY(!QFile::exists(path));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w->busy(), 120000);
        QCOMPARE(w->message(), QStringLiteral("Animace uložena jako GIF do „dlouha.gif“: 10\u00a0000 snímků."));
        const ImageReading back = readImage(path);
        QVERIFY(back.own);
        QCOMPARE(back.own->size(), strip.size());
        QCOMPARE(back.own->back(), strip.back());

        // Read back by "Otevřít animaci…" off the window's thread: a click answered meanwhile,
        // Esc leaves the strip as it was; let be, the strip is the picture's frames.
        const Frames before{{Pattern{}, 500}};
        for (bool stop : {true, false}) {
            QVERIFY(m_app->animation().document().replace(QStringLiteral("other"), before));
            w->setFileChoosers([&path](QWidget *, const QString &, const QString &) { return path; },
                               [](QWidget *, const QString &, const QString &) { return QString(); });
            click(button("open"));
            QTRY_VERIFY(w->busy());
            QTRY_COMPARE(w->message(), QStringLiteral("Otevřít animaci: dlouha.gif: čtu obrázek… (Esc zastaví)"));
            clickCell(8, 2);
            QTRY_COMPARE(grid()[7], quint8(0x02));
            QVERIFY(w->busy());
            if (stop) {
                const QPoint edge = w->mapToGlobal(QPoint(3, 3));
                xdotool(
                    QStringLiteral("xdotool mousemove %1 %2 click 1 sleep 0.2 key Escape").arg(edge.x()).arg(edge.y()));
                QTRY_COMPARE_WITH_TIMEOUT(
                    w->message(), QStringLiteral("Otevřít animaci: dlouha.gif: zastaveno (animace zůstala, jak byla)"),
                    60000);
                QCOMPARE(frames(), (Frames{{Pattern{0, 0, 0, 0, 0, 0, 0, 0x02}, 500}}));
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!w->busy(), 60000);
                QCOMPARE(w->message(), QStringLiteral("Otevřena animace „dlouha.gif“: 10\u00a0000 snímků."));
                QCOMPARE(frames(), strip);
            }
        }

        // The grid's "Otevřít obrázek…" from its menu: a click answered while it is read, and
        // Esc on the grid's cells leaves it unseen.
        m_app->grid().setImageChooser([&path](QWidget *, const QString &, const QString &) { return path; });
        auto *files = m_app->window().findChild<GridFiles *>();
        QWidget *cell = m_app->window().findChild<QCheckBox *>(cellName(5, 5));
        const QPoint at = cell->mapToGlobal(cell->rect().center());
        xdotool(QStringLiteral("xdotool mousemove %1 %2 click 3").arg(at.x()).arg(at.y()));
        QMenu *menu = m_app->grid().menu();
        QTRY_VERIFY(menu->isVisible());
        const QPoint entry = menu->mapToGlobal(
            menu->actionGeometry(m_app->window().findChild<QAction *>("openImage")).center());
        xdotool(QStringLiteral("xdotool mousemove %1 %2 sleep 0.2 click 1").arg(entry.x()).arg(entry.y()));
        QTRY_COMPARE(files->readingImages(), 1);
        QCOMPARE(m_app->window().notice().text(),
                 QStringLiteral("Otevřít obrázek: dlouha.gif: čtu obrázek… (Esc zastaví)"));
        const Pattern shown = grid();
        clickCell(5, 5); // the cell takes the keys from here
        QTRY_COMPARE(grid()[4], quint8(shown[4] ^ 0x10));
        QCOMPARE(files->readingImages(), 1);
        key("Escape");
        QTRY_COMPARE(m_app->window().notice().text(), QStringLiteral("Otevřít obrázek: dlouha.gif: zastaveno"));
        QTRY_COMPARE_WITH_TIMEOUT(files->readingImages(), 0, 60000);
        QTest::qWait(200);
        QVERIFY(!m_app->window().findChild<ImagePreview *>());
    }

private:
    Frames frames() const { return m_app->animation().document().animation().frames(); }
    int selected() const { return m_app->animation().document().animation().selected(); }
    Pattern grid() const { return m_app->window().grid().pattern(); }
    Seen seen() const { return {frames(), grid()}; }
    QPushButton *button(const char *name) const { return m_app->animation().window()->findChild<QPushButton *>(name); }

    static void click(const QWidget *w) { xdotool(clickAt(w)); }
    // A key where the pointer last clicked: the window it is over takes it.
    static void key(const char *keys) { xdotool(QStringLiteral("xdotool key %1").arg(QLatin1String(keys))); }
    void clickCell(int c, int r) const { click(m_app->window().findChild<QCheckBox *>(cellName(c, r))); }
    void clickFrame(int index) const
    {
        const FrameStrip *strip = m_app->animation().window()->strip();
        const QPoint at = strip->viewport()->mapToGlobal(strip->frameRect(index).center());
        xdotool(QStringLiteral("xdotool mousemove %1 %2 click 1").arg(at.x()).arg(at.y()));
    }

    QTemporaryDir m_dir;
    RecordingComLink m_link;
    std::unique_ptr<Assembly> m_app;
};

QTEST_MAIN(AnimationUndoXTest)
#include "animationundo_x_test.moc"
