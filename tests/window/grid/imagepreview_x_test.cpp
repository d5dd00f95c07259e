/*
 * Drives the image import from file to grid under X: a generated checkerboard is saved, opened
 * through the menu action, inverted and applied by real clicks, and the resulting grid pattern is
 * compared. Each step waits for the one before, since input and loading are asynchronous.
 */
#include "app/assembly.h"
#include "recordingcomlink.h"
#include "window/grid/gridmenu.h"
#include "window/grid/imagepreview.h"
#include "window/terminal.h"
#include "xinput.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;
using ledterm::test::clickAt;
using ledterm::test::RecordingComLink;
using ledterm::test::xdotool;

// The picture's preview as a person uses it: real clicks on "Invertovat" and "Použít".
class ImagePreviewXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set before the test builds an Assembly, so configuration found through this variable
        // stays in the temporary folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    }

    void clickedInvertAndApplyFillTheGrid()
    {
        QImage board(64, 64, QImage::Format_RGB32);
        // Squares of 8 pixels, eight a side: (8, 0) sums to 1 and is white, (8, 8) sums to 2 and
        // is black.
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y)
                board.setPixel(x, y, (x / 8 + y / 8) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        const QString path = m_dir.filePath(QStringLiteral("board.png"));
        QVERIFY(board.save(path));

        RecordingComLink link;
        Assembly app(link);
        QVERIFY(ledterm::test::showForRealInput(&app.window()));
        // Answers with the path instead of a dialog; the captured path is declared before app and
        // outlives it.
        app.grid().setImageChooser([&path](QWidget *, const QString &, const QString &) { return path; });
        app.window().findChild<QAction *>("openImage")->trigger();
        // Read off the window's thread: the preview comes once the picture is read.
        QTRY_VERIFY(app.window().findChild<ImagePreview *>());
        auto *preview = app.window().findChild<ImagePreview *>();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        xdotool(clickAt(preview->invert()));
        QTRY_VERIFY(preview->invert()->isChecked());
        xdotool(clickAt(preview->applyButton()));
        // Inverting swaps 0xAA and 0x55, so an uninverted board cannot match.
        QTRY_COMPARE(app.window().grid().pattern(), (Pattern{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}));
        // findChild also finds hidden widgets, so closing must remove the preview from the window.
        QTRY_VERIFY(!app.window().findChild<ImagePreview *>());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(ImagePreviewXTest)
#include "imagepreview_x_test.moc"
