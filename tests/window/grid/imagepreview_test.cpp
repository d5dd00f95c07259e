/*
 * Drives the opening of a picture from the window's own menu action through to the grid, using
 * pictures that the tests write themselves. A test puts a path in m_chosen, which the stubbed file
 * chooser hands back, and open() triggers the action, waits for the reading to finish and returns
 * the preview, or null if there is none. The tests then work the preview's controls and compare
 * its drawn picture, the grid's pattern, the undo history and the notice. The assembly is made
 * anew before a test, with the letter F in the grid and an empty history, so any other pattern or
 * step comes from the test itself.
 */
#include "app/assembly.h"
#include "pattern/patternops.h"
#include "window/controls.h"
#include "window/grid/gridfiles.h"
#include "window/grid/gridmenu.h"
#include "window/grid/imagepreview.h"
#include "window/grid/matrixpicture.h"
#include "window/terminal.h"
#include "gifwriter.h"
#include "window/anim/animationcontroller.h"
#include "window/anim/animationdocument.h"
#include "patterntostring.h"
#include "recordedassembly.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QFileInfo>
#include "window/notice.h"
#include <QUndoStack>

using namespace ledterm;
using ledterm::test::GifFrame;
using ledterm::test::RecordedAssembly;
using ledterm::test::RecordedAssemblyTest;
using ledterm::test::RecordingComLink;

// Lets a Frames value be taken back out of the QVariant in which the signal spy stores the
// signal's argument.
Q_DECLARE_METATYPE(ledterm::Frames)

namespace {

// One byte per column from the left, with bit 0 as the top row: 0xFF lights a whole column, 0x01
// only its top cell.
const Pattern letterF = {0xFF, 0x89, 0x09, 0x09, 0x09, 0x01, 0x01, 0x40};

// Columns of grey from black on the left to near white on the right, each 8 pixels wide.
QImage greyRamp()
{
    QImage image(64, 64, QImage::Format_RGB32);
    // The eight greys are 16, 48, 80, 112, 144, 176, 208 and 240. The thresholds 128 and 200 used
    // below fall between two of them, so no column sits on the limit.
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            image.setPixel(x, y, qRgb(x / 8 * 32 + 16, x / 8 * 32 + 16, x / 8 * 32 + 16));
    return image;
}

} // namespace

// "Otevřít obrázek…" from the grid's menu: the file chosen, the preview, and the grid.
class ImagePreviewTest : public RecordedAssemblyTest {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        makeAssembly();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // The lambda reads m_chosen when it is called, so a test may set the path after init() but
        // must do so before open().
        m_app->grid().setImageChooser([this](QWidget *, const QString &, const QString &) { return m_chosen; });
        m_app->window().grid().setPattern(letterF);
        QCoreApplication::processEvents(); // that change is a step of its own; the tests start after it
        m_app->undo().clear();
    }

    // Black and white squares, one per cell, black in the top left corner.
    void aCheckerboardGivesAlternateColumns()
    {
        QImage board(64, 64, QImage::Format_RGB32);
        // An even sum of cell column and row is black. The first column is thus dark in rows 1, 3,
        // 5 and 7, which is 0x55, and the second in rows 2, 4, 6 and 8, which is 0xAA.
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y)
                board.setPixel(x, y, (x / 8 + y / 8) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        m_chosen = m_dir.filePath(QStringLiteral("board.png"));
        QVERIFY(board.save(m_chosen));

        ImagePreview *preview = open();
        QVERIFY(preview);
        QCOMPARE(pattern(), letterF); // nothing changes before "Použít"
        preview->applyButton()->click();
        const Pattern expected = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        QCOMPARE(pattern(), expected);
        // The preview may outlive the click for a moment, so its going is waited for.
        QTRY_VERIFY(!m_window->findChild<ImagePreview *>());
        QCOMPARE(m_app->undo().undoText(), QStringLiteral("Otevřít obrázek"));
        // A single undo has to bring back the whole letter, so the picture must have gone in as
        // one step.
        m_window->findChild<QAction *>("undo")->trigger();
        QCOMPARE(pattern(), letterF);
    }

    void thresholdAndInvertChangeThePreview()
    {
        m_chosen = m_dir.filePath(QStringLiteral("ramp.bmp"));
        QVERIFY(greyRamp().save(m_chosen));
        ImagePreview *preview = open();
        QVERIFY(preview);
        // Darker than the threshold lights: the left four columns at 128.
        QCOMPARE(shown(preview), (Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
        preview->threshold()->setValue(200);
        // At 200 the greys up to 176 count as dark, which adds the fifth and sixth columns.
        QCOMPARE(shown(preview), (Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
        preview->invert()->setChecked(true);
        QCOMPARE(shown(preview), (Pattern{0, 0, 0, 0, 0, 0, 0xFF, 0xFF}));
        // No grey is darker than 0, so nothing would light by itself; with invert still on, the
        // whole picture does.
        preview->threshold()->setValue(0);
        QCOMPARE(shown(preview), (Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
        // "Zrušit" leaves the grid and the history as they were.
        preview->cancelButton()->click();
        QTRY_VERIFY(!m_window->findChild<ImagePreview *>());
        QCOMPARE(pattern(), letterF);
        QCOMPARE(m_app->undo().count(), 0);
    }

    // Each frame with its own time; the grid takes the first.
    void anAnimatedGifGivesItsFrames()
    {
        const QList<QRgb> palette = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
        std::vector<GifFrame> frames;
        for (int f = 0; f < 3; ++f) {
            // Index 0 is white in the palette, so a frame starts blank and only its own column is
            // set to black.
            QByteArray indices(64, '\0');
            for (int y = 0; y < 8; ++y)
                indices[y * 8 + f] = 1; // column f + 1 dark
            // GIF delays are in hundredths of a second: 10, 20 and 30 here come back as 100, 200
            // and 300 ms.
            frames.push_back(GifFrame{{8, 8}, indices, 10 * (f + 1)});
        }
        m_chosen = m_dir.filePath(QStringLiteral("three.gif"));
        QFile file(m_chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ledterm::test::gifFile({8, 8}, palette, frames));
        file.close();

        // The spy has to be in place before "Použít" is clicked, or the signal would be missed.
        QSignalSpy imported(&m_app->grid(), &GridMenu::framesImported);
        ImagePreview *preview = open();
        QVERIFY(preview);
        QVERIFY2(preview->about()->text().contains(u"Animace má 3 snímky"), qPrintable(preview->about()->text()));
        preview->applyButton()->click();
        QCOMPARE(pattern(), (Pattern{0xFF, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(imported.size(), 1);
        const Frames got = imported[0][0].value<Frames>();
        QCOMPARE(got, (Frames{{{0xFF, 0, 0, 0, 0, 0, 0, 0}, 100},
                              {{0, 0xFF, 0, 0, 0, 0, 0, 0}, 200},
                              {{0, 0, 0xFF, 0, 0, 0, 0, 0}, 300}}));
        // They became the animation's strip, and the grid still shows the first.
        QCOMPARE(m_app->animation().document().animation().frames(), got);
        QCOMPARE(pattern(), (Pattern{0xFF, 0, 0, 0, 0, 0, 0, 0}));
    }

    void refusedPicturesSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a picture") << "notes.png" << QByteArray("just some text\n")
                                       << "soubor nelze přečíst jako obrázek";
        QTest::newRow("missing") << "gone.png" << QByteArray() << "soubor neexistuje";
        // Only the header claims 20000 × 20000; the single frame is one pixel, so the file itself
        // stays tiny.
        QTest::newRow("huge") << "huge.gif"
                              << ledterm::test::gifFile({20000, 20000}, {qRgb(255, 255, 255), qRgb(0, 0, 0)},
                                                        {GifFrame{{1, 1}, "\1"}})
                              << "obrázek je příliš velký (20000 × 20000 bodů)";
    }
    void refusedPicturesSayWhy()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        m_chosen = m_dir.filePath(name);
        // Empty content stands for a file that is not there, so none is written. The directory is
        // shared by all the tests of the run, so no other test may create gone.png.
        if (!content.isEmpty()) {
            // The inner scope closes the file, and so flushes it, before open() reads it.
            QFile file(m_chosen);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QVERIFY(!open());
        // open() also returns null when its wait runs out; a count of zero shows that the reading
        // did end.
        QVERIFY(m_window->findChild<GridFiles *>()->readingImages() == 0);
        QTRY_VERIFY(!m_window->notice().text().isEmpty());
        QCOMPARE(m_window->notice().text(), QStringLiteral("Otevřít obrázek: %1: %2").arg(name, reason));
        QCOMPARE(pattern(), letterF);
        QCOMPARE(m_app->undo().count(), 0);
    }

private:
    // Chooses the picture and waits while it is read, off the window's thread: meanwhile the
    // tip says so and no preview shows yet.
    ImagePreview *open()
    {
        auto *files = m_window->findChild<GridFiles *>();
        m_window->findChild<QAction *>("openImage")->trigger();
        const QString name = QFileInfo(m_chosen).fileName();
        // Checked straight after the trigger, before the event loop runs again: one reading must
        // be under way, with the notice already up.
        if (files->readingImages() != 1 || m_window->findChild<ImagePreview *>()
            || m_window->notice().text()
                   != QStringLiteral("Otevřít obrázek: %1: čtu obrázek… (Esc zastaví)").arg(name)) {
            qWarning("not read off the window's thread, or not told: %s", qPrintable(m_window->notice().text()));
            return nullptr;
        }
        // Waiting this way keeps the event loop running, so the window can receive the result; a
        // blocking wait would hold it up.
        if (!QTest::qWaitFor([files] { return files->readingImages() == 0; }, 10000))
            return nullptr;
        // One more pass over the events, for whatever was still queued when the count fell to
        // zero.
        QCoreApplication::processEvents();
        return m_window->findChild<ImagePreview *>();
    }
    // The pattern the preview draws, read from its picture.
    static Pattern shown(const ImagePreview *preview)
    {
        const QImage picture = preview->result()->pixmap().toImage();
        Pattern p{};
        // Cells count from 1, while the array and the bits count from 0: a lit cell in column 1,
        // row 4 sets bit 3 of p[0], which adds 0x08.
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 8; ++r)
                if (MatrixPicture::looksLit(picture, c, r))
                    p[size_t(c - 1)] |= quint8(1 << (r - 1));
        return p;
    }
    // Reads the grid itself, not the preview, so it shows whether a picture has really been
    // applied.
    Pattern pattern() const { return m_app->window().grid().pattern(); }

    QTemporaryDir m_dir;
    QString m_chosen;
};

QTEST_MAIN(ImagePreviewTest)
#include "imagepreview_test.moc"
