#include "files/settingsstore.h"
#include "device/linepace.h"
#include "pattern/codeexport.h"
#include "pattern/font.h"
#include "pattern/gifscan.h"
#include "pattern/ledpicture.h"
#include "window/anim/animationcontroller.h"
#include "window/anim/animationwindow.h"
#include "window/codemenu.h"
#include "window/anim/framestrip.h"
#include "window/anim/notesarea.h"
#include "window/anim/scrolltextdialog.h"
#include "window/controls.h"
#include "window/grid/celltints.h"
#include "window/grid/gridmenu.h"
#include "window/pace/pacemenu.h"
#include "window/port/portsession.h"
#include "ledpixels.h"
#include "patterntostring.h"
#include "terminalonpty.h"
#include "tmpfsmount.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>
#include <QScopeGuard>
#include <QToolButton>
#include <QLabel>
#include <QUndoStack>

using namespace ledterm;
using ledterm::test::ledsDiffer;
using ledterm::test::TerminalOnPty;
using ledterm::test::TmpfsMount;

namespace {

const Pattern heart{0x0C, 0x1E, 0x3E, 0x7C, 0x7C, 0x3E, 0x1E, 0x0C};

// The real window on a pseudo-terminal with its animation window open.
struct Fixture {
    Fixture()
        : anim(t.app.animation())
    {
        anim.openWindow();
        w = anim.window();
        w->setFileChoosers([this](QWidget *, const QString &, const QString &) { return path; },
                           [this](QWidget *, const QString &, const QString &) { return path; });
        w->setPictureChooser([this](QWidget *, const QString &, const QString &, const QString &suffix) {
            askedSuffix = suffix;
            return path;
        });
    }
    QPushButton *button(const char *name) const { return w->findChild<QPushButton *>(name); }
    QCheckBox *cell(int c, int r) const { return t.window.findChild<QCheckBox *>(cellName(c, r)); }
    Frames frames() const { return anim.document().animation().frames(); }
    Pattern gridPattern() const { return t.window.grid().pattern(); }
    void setGrid(const Pattern &p) { t.window.grid().setPattern(p); }

    TerminalOnPty t;
    AnimationController &anim;
    AnimationWindow *w = nullptr;
    QString path;
    QString askedSuffix;
};

// The cells whose box is drawn on the previous frame's tint: the colour at the box's
// inner corner, where no check mark reaches.
Pattern tintedCells(const Fixture &f)
{
    Pattern tinted{};
    const QColor tint = CellTints::colourOf(CellTints::Layer::PreviousFrame);
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r) {
            QCheckBox *box = f.cell(c, r);
            QStyleOptionButton option;
            option.initFrom(box);
            const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            if (box->grab().toImage().pixelColor(indicator.topLeft() + QPoint(2, 2)) == tint)
                tinted[size_t(c - 1)] |= quint8(1 << (r - 1));
        }
    return tinted;
}

Pattern checkedCells(const Fixture &f)
{
    Pattern checked{};
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r)
            if (f.cell(c, r)->isChecked())
                checked[size_t(c - 1)] |= quint8(1 << (r - 1));
    return checked;
}

} // namespace

class AnimationWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QGuiApplication::clipboard()->clear();
        // Each test starts as the program's first start: no font remembered from the one before.
        settingsStore().remove(QStringLiteral("animation/textFont"));
    }

    // The grid's drawing becomes the first frame; the buttons edit the strip; selecting a
    // frame shows it in the grid, and the grid's changes go into the selected frame.
    // Each frame's time fits whole under its picture, up to the longest a frame can have
    // ("1000 ms" was cut to "1000 …", with the text's margins and the selection's frame).
    void everyFramesTimeFitsItsCaption()
    {
        FrameStrip strip;
        Animation animation;
        QVERIFY(animation.replaceAll({{heart, 100}, {heart, 1000}, {heart, 60000}}));
        strip.resize(600, strip.height());
        strip.showAnimation(animation);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        const int margins = 2 * 3 + 2 * (strip.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &strip) + 1);
        for (int i = 0; i < animation.size(); ++i) {
            const QString caption = QStringLiteral("%1 ms").arg(animation.frames()[size_t(i)].ms);
            QVERIFY2(strip.frameRect(i).width() - margins >= strip.fontMetrics().horizontalAdvance(caption),
                     qPrintable(QStringLiteral("%1: %2 px for %3 px")
                                    .arg(caption)
                                    .arg(strip.frameRect(i).width() - margins)
                                    .arg(strip.fontMetrics().horizontalAdvance(caption))));
        }
    }

    void theGridEditsTheSelectedFrame()
    {
        Fixture f;
        QCOMPARE(f.frames().size(), size_t(1));
        f.cell(1, 1)->click();
        QCOMPARE(f.frames()[0].columns, (Pattern{0x01}));

        f.setGrid(heart);
        QCOMPARE(f.frames()[0].columns, heart);
        f.button("add")->click();
        QCOMPARE(f.frames().size(), size_t(2));
        QCOMPARE(f.frames()[1], (Frame{heart, frameDefaultMs}));
        f.cell(8, 8)->click(); // into frame 2, not frame 1
        QCOMPARE(f.frames()[0].columns, heart);
        QCOMPARE(f.frames()[1].columns[7], quint8(0x8C));

        f.w->strip()->setCurrentIndex(f.w->strip()->model()->index(0, 0)); // as a click on it does
        QCOMPARE(f.anim.document().animation().selected(), 0);
        QCOMPARE(f.gridPattern(), heart);
        f.w->findChild<QSpinBox *>("frameMs")->setValue(350);
        QCOMPARE(f.frames()[0].ms, 350);

        f.button("duplicate")->click();
        f.button("moveRight")->click();
        QCOMPARE(f.anim.document().animation().selected(), 2);
        QCOMPARE(f.frames()[2], (Frame{heart, 350}));
        QCOMPARE(f.frames()[1].columns[7], quint8(0x8C));
        f.button("remove")->click();
        QCOMPARE(f.frames().size(), size_t(2));
        QCOMPARE(f.gridPattern(), f.frames()[1].columns);

        // Undone edits come back whole, and the grid shows the frame they select.
        QUndoStack &undo = f.t.app.undo();
        undo.undo(); // the removal
        QCOMPARE(f.frames().size(), size_t(3));
        QCOMPARE(f.gridPattern(), heart);
        undo.undo(); // the move
        undo.undo(); // the duplicate
        QCOMPARE(f.frames().size(), size_t(2));
        QCOMPARE(f.frames()[0].ms, 350);
        undo.undo(); // the time
        QCOMPARE(f.frames()[0].ms, frameDefaultMs);
    }

    // Every frame's picture and time come back from the file as they were saved.
    void filesRoundTripThroughTheWindow()
    {
        Fixture f;
        QTemporaryDir dir;
        f.path = dir.filePath(QStringLiteral("srdce.txt"));
        f.setGrid(heart);
        f.button("add")->click();
        f.setGrid(inverted(heart));
        f.w->findChild<QSpinBox *>("frameMs")->setValue(1234);
        const Frames saved = f.frames();
        f.button("save")->click();
        QVERIFY2(f.w->message().contains(u"uložena"), qPrintable(f.w->message()));

        f.button("remove")->click();
        f.setGrid({});
        QVERIFY(f.frames() != saved);
        f.button("open")->click();
        QCOMPARE(f.frames(), saved);
        QCOMPARE(f.anim.document().animation().selected(), 0);
        QCOMPARE(f.gridPattern(), saved[0].columns);
    }

    // The strip saved as pictures from the window: the GIF has every frame for its time,
    // the PNG the selected frame, or every frame on one sheet.
    void savesPictures()
    {
        Fixture f;
        QTemporaryDir dir;
        f.setGrid(heart);
        f.button("add")->click();
        f.setGrid(inverted(heart));
        f.w->findChild<QSpinBox *>("frameMs")->setValue(1234);
        const Frames frames = f.frames();
        QCOMPARE(frames.size(), size_t(2));

        f.path = dir.filePath(QStringLiteral("srdce.gif"));
        f.button("saveGif")->click();
        QTRY_VERIFY(!f.w->busy()); // made and written off the window's thread
        QCOMPARE(f.askedSuffix, QStringLiteral("gif"));
        QVERIFY2(f.w->message().contains(QStringLiteral("„srdce.gif“: 2 snímky")), qPrintable(f.w->message()));
        QImageReader gif(f.path, "gif");
        QCOMPARE(gif.imageCount(), 2);
        for (const Frame &frame : frames) {
            const QString differ = ledsDiffer(gif.read(), {0, 0}, ledPitch, frame.columns);
            QVERIFY2(differ.isEmpty(), qPrintable(differ));
        }
        QFile file(f.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(scanGif(file, 10).delays, (std::vector<int>{gifDelay(frames[0].ms), 123}));

        f.path = dir.filePath(QStringLiteral("snimek.png"));
        f.w->findChild<QAction *>("savePngFrame")->trigger();
        QTRY_VERIFY(!f.w->busy());
        QCOMPARE(f.askedSuffix, QStringLiteral("png"));
        QVERIFY2(f.w->message().contains(QStringLiteral("Snímek 2")), qPrintable(f.w->message()));
        const QImage frame(f.path, "png");
        QCOMPARE(frame.size(), QSize(9 * ledPitch, 9 * ledPitch));
        QString differ = ledsDiffer(frame, {0, 0}, ledPitch, inverted(heart));
        QVERIFY2(differ.isEmpty(), qPrintable(differ));

        f.path = dir.filePath(QStringLiteral("pas.png"));
        f.w->findChild<QAction *>("savePngStrip")->trigger();
        QTRY_VERIFY(!f.w->busy());
        const QImage sheet(f.path, "png");
        const SheetLayout layout = sheetLayout(2);
        for (int i = 0; i < 2; ++i) {
            differ = ledsDiffer(sheet, layout.frameAt(i), layout.pitch, frames[size_t(i)].columns);
            QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(i + 1).arg(differ)));
        }
        // Saving pictures leaves the strip as it was.
        QCOMPARE(f.frames(), frames);
    }

    // On a full disk each save is refused with the reason, and no file is left behind.
    void aFullDiskRefusesPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("said");
        QTest::newRow("GIF") << QStringLiteral("a.gif") << QStringLiteral("saveGif")
                             << QStringLiteral("Uložit jako GIF: a.gif: ");
        QTest::newRow("PNG of a frame") << QStringLiteral("a.png") << QStringLiteral("savePngFrame")
                                        << QStringLiteral("Uložit snímek jako PNG: a.png: ");
        QTest::newRow("PNG of the strip") << QStringLiteral("a.png") << QStringLiteral("savePngStrip")
                                          << QStringLiteral("Uložit pás jako PNG: a.png: ");
    }
    void aFullDiskRefusesPictures()
    {
        QFETCH(QString, name);
        QFETCH(QString, save);
        QFETCH(QString, said);
        TmpfsMount disk(64 * 1024);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNot()));
        Fixture f;
        f.setGrid(heart);
        f.path = disk.filePath(name);
        QVERIFY(disk.fill(0));
        if (QPushButton *b = f.button(qPrintable(save)))
            b->click();
        else
            f.w->findChild<QAction *>(save)->trigger();
        QTRY_VERIFY(!f.w->busy());
        QCOMPARE(f.w->message(), said + QStringLiteral("soubor nelze zapsat: na disku není místo"));
        QVERIFY(!QFile::exists(f.path));
    }

    // "Zobrazit předchozí snímek": the cells lit in the frame before the selected one show
    // in the faint tint behind their boxes, read off the boxes as drawn; the check marks
    // stay the selected frame's. The first frame has none before it; off, and once the
    // window closes, no cell is tinted.
    void theOnionSkinShowsThePreviousFrame()
    {
        Fixture f;
        const Pattern corner{0x0D, 0, 0, 0, 0, 0, 0, 0x80}; // column 1 shares two cells with the heart
        f.anim.document().edit(QStringLiteral("test"), [&](Animation &a) {
            return a.replaceAll({{heart, 100}, {corner, 100}, {Pattern{}, 100}});
        });
        QCheckBox *onion = f.w->findChild<QCheckBox *>("previousFrame");
        QVERIFY(onion);
        f.anim.document().select(1);
        QCOMPARE(tintedCells(f), Pattern{}); // off
        onion->setChecked(true);
        QCOMPARE(tintedCells(f), heart);
        QCOMPARE(f.gridPattern(), corner);
        QCOMPARE(checkedCells(f), corner);

        f.anim.document().select(2);
        QCOMPARE(tintedCells(f), corner);
        QCOMPARE(checkedCells(f), Pattern{});
        f.anim.document().select(0);
        QCOMPARE(tintedCells(f), Pattern{});
        // An edit of the frame before shows at once.
        f.anim.document().select(2);
        f.anim.document().select(1);
        f.setGrid(inverted(corner));
        f.anim.document().select(2);
        QCOMPARE(tintedCells(f), inverted(corner));

        f.w->close();
        QTRY_COMPARE(tintedCells(f), Pattern{});
        f.anim.openWindow();
        QTRY_COMPARE(tintedCells(f), inverted(corner));
        onion->setChecked(false);
        QCOMPARE(tintedCells(f), Pattern{});
    }

    // What is sent and what is saved are the same with the onion skin on or off: turning it
    // on sends nothing, and the strip's file and GIF come out byte for byte the same.
    void theOnionSkinChangesNothingSentOrSaved()
    {
        Fixture f;
        QTemporaryDir dir;
        f.anim.document().edit(QStringLiteral("test"), [&](Animation &a) {
            return a.replaceAll({{heart, 100}, {inverted(heart), 250}});
        });
        f.anim.document().select(1);
        QAction *live = f.t.window.findChild<QAction *>("liveSending");
        live->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(f.t.wire->bytes().size() >= 16, 10000);
        QTest::qWait(300);
        const QByteArray before = f.t.wire->bytes();

        QByteArray saved[2][2];
        for (bool on : {false, true}) {
            f.w->findChild<QCheckBox *>("previousFrame")->setChecked(on);
            f.path = dir.filePath(QStringLiteral("a.txt"));
            f.button("save")->click();
            f.path = dir.filePath(QStringLiteral("a.gif"));
            f.button("saveGif")->click();
            QTRY_VERIFY(!f.w->busy());
            for (int i = 0; i < 2; ++i) {
                QFile file(dir.filePath(i == 0 ? QStringLiteral("a.txt") : QStringLiteral("a.gif")));
                QVERIFY(file.open(QIODevice::ReadOnly));
                saved[on][i] = file.readAll();
                QVERIFY(!saved[on][i].isEmpty());
            }
        }
        QCOMPARE(saved[1][0], saved[0][0]);
        QCOMPARE(saved[1][1], saved[0][1]);
        QTest::qWait(300);
        QCOMPARE(f.t.wire->bytes(), before);
        QCOMPARE(f.gridPattern(), inverted(heart));
    }

    // A file that cannot be read says which line and why, and the strip stays as it was.
    void aBadFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("said");
        QTest::newRow("a byte too large on line 3")
            << QByteArray("# dvě srdce\n200 12 30 62 124 124 62 30 12\n200 12 30 62 300 124 62 30 12\n")
            << QStringLiteral("řádek 3");
        QTest::newRow("seven bytes on line 2") << QByteArray("\n100 1 2 3 4 5 6 7\n") << QStringLiteral("řádek 2");
        QTest::newRow("nothing but comments") << QByteArray("# prázdné\n") << QString();
    }
    void aBadFileChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, said);
        Fixture f;
        QTemporaryDir dir;
        f.path = dir.filePath(QStringLiteral("špatná.txt"));
        QFile file(f.path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        f.setGrid(heart);
        f.button("duplicate")->click();
        const Frames before = f.frames();
        f.button("open")->click();
        QCOMPARE(f.frames(), before);
        QCOMPARE(f.gridPattern(), heart);
        QVERIFY2(f.w->message().startsWith(QStringLiteral("Otevřít animaci: špatná.txt: ")),
                 qPrintable(f.w->message()));
        QVERIFY2(f.w->message().contains(said), qPrintable(f.w->message()));
        QVERIFY2(f.w->message().contains(u"zůstala"), qPrintable(f.w->message()));
    }

    void aFolderIsNotOpened()
    {
        Fixture f;
        QTemporaryDir dir;
        f.path = dir.path();
        const Frames before = f.frames();
        f.button("open")->click();
        QCOMPARE(f.frames(), before);
        QVERIFY2(f.w->message().contains(u"soubor nelze přečíst"), qPrintable(f.w->message()));
    }

    // The text's frames show the chosen font's glyphs, trimmed or in whole cells.
    void textFramesShowTheGlyphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("face");
        QTest::addColumn<bool>("proportional");
        for (const QString &letter :
             {QStringLiteral("Ř"), QStringLiteral("ů"), QStringLiteral("ť"), QStringLiteral("Ž")}) {
            QTest::addRow("%s, 8x8", qPrintable(letter)) << letter << int(Typeface::Wide) << true;
            QTest::addRow("%s, 5x8", qPrintable(letter)) << letter << int(Typeface::Narrow) << true;
        }
        QTest::newRow("Ř, 8x8 cells") << QStringLiteral("Ř") << int(Typeface::Wide) << false;
        QTest::newRow("Ř, 5x8 cells") << QStringLiteral("Ř") << int(Typeface::Narrow) << false;
    }
    void textFramesShowTheGlyphs()
    {
        QFETCH(QString, text);
        QFETCH(int, face);
        QFETCH(bool, proportional);
        Fixture f;
        ScrollTextDialog *dialog = f.w->textDialog();
        dialog->textLine()->setText(text);
        dialog->findChild<QComboBox *>("scrollPlacement")->setCurrentIndex(1); // replace
        QComboBox *font = dialog->findChild<QComboBox *>("scrollFont");
        font->setCurrentIndex(font->findData(face));
        dialog->findChild<QCheckBox *>("scrollProportional")->setChecked(proportional);
        dialog->accept();
        const std::optional<Glyph> glyph = glyphFor(text.toUcs4().front(), {Typeface(face), proportional});
        QVERIFY(glyph);
        const Frames frames = f.frames();
        // One frame a column, and eight more to carry the letter across and off.
        QCOMPARE(int(frames.size()), glyph->width() + 8);
        // Frame w - 1 shows the whole letter at the right edge, as it came in.
        const Pattern whole = frames[size_t(glyph->width() - 1)].columns;
        std::vector<quint8> shown(whole.end() - glyph->width(), whole.end());
        QCOMPARE(shown, glyph->columns);
        QCOMPARE(frames.back().columns, Pattern{});
        QCOMPARE(frames.front().ms, ScrollOptions{}.stepMs);
    }

    // Today's font and spacing unless the user picks others.
    void theDialogStartsWithTheWideFontTrimmed()
    {
        Fixture f;
        QCOMPARE(f.w->textDialog()->options().font, (FontChoice{Typeface::Wide, true}));
    }

    void textWithoutAGlyphIsNamedAndAppended()
    {
        Fixture f;
        f.setGrid(heart);
        ScrollTextDialog *dialog = f.w->textDialog();
        dialog->textLine()->setText(QStringLiteral("A漢"));
        dialog->accept();
        QVERIFY2(f.w->message().contains(QStringLiteral("漢")), qPrintable(f.w->message()));
        const Frames frames = f.frames();
        QCOMPARE(frames.front().columns, heart); // appended after the frame there was
        const int width = glyphFor(U'A')->width() + 1 + boxGlyph().width();
        QCOMPARE(int(frames.size()), 1 + width + 8);
    }

    void playingWithThePortClosedIsRefused()
    {
        Fixture f;
        f.t.button("Command9")->click();
        QVERIFY(!f.t.app.port().isOpen());
        f.button("play")->click();
        QVERIFY(!f.anim.player().playing());
        QVERIFY2(f.w->message().contains(u"port je zavřený"), qPrintable(f.w->message()));
        QTest::qWait(100);
        QCOMPARE(f.t.wire->bytes(), QByteArray());
    }

    // A designed button pressed while playing runs after the write under way and playing
    // goes on; a close stops it, and nothing of the player follows the close.
    void aButtonDuringPlayThenAClose()
    {
        Fixture f;
        f.t.app.pace().setMs(20);
        f.setGrid(heart);
        f.button("add")->click();
        f.setGrid({});
        f.w->findChild<QCheckBox *>("loop")->setChecked(true); // endless
        f.button("play")->click();
        QVERIFY(f.anim.player().playing());
        QVERIFY(QTest::qWaitFor([&] { return f.t.wire->bytes().size() >= 6; }, 5000));
        f.t.button("Command6")->click(); // DISPLEJ VYP: shutdown, 0
        QVERIFY(f.anim.player().playing());
        const qsizetype before = f.t.wire->bytes().size();
        QVERIFY(QTest::qWaitFor([&] { return f.t.wire->bytes().size() >= before + 8; }, 10000)); // the player goes on
        f.t.button("Command9")->click(); // after the write under way
        QTRY_VERIFY(!f.anim.player().playing());
        QVERIFY2(f.w->message().contains(u"zavřen"), qPrintable(f.w->message()));
        QTest::qWait(200);

        const QByteArray wire = f.t.wire->bytes();
        const qsizetype off = wire.indexOf(QByteArray("\x0C\x00", 2));
        QVERIFY(off >= 0);
        // Every pair whole: the player's writes are digit registers with their data.
        QCOMPARE(off % 2, 0);
        for (qsizetype i = 0; i < wire.size(); i += 2) {
            if (i == off)
                continue;
            QVERIFY2(quint8(wire[i]) >= 1 && quint8(wire[i]) <= 8, qPrintable(QString::number(i)));
        }
        QVERIFY2(wire.size() > off + 2, "playing went on after the button");
        QCOMPARE(wire.size() % 2, 0);
        QTest::qWait(200);
        QCOMPARE(f.t.wire->bytes(), wire);
    }

    // A pulled adapter stops playing and the window says why.
    void aLostPortStopsPlaying()
    {
        Fixture f;
        f.t.app.pace().setMs(20);
        f.setGrid(heart);
        f.button("add")->click();
        f.w->findChild<QCheckBox *>("loop")->setChecked(true);
        f.button("play")->click();
        QVERIFY(QTest::qWaitFor([&] { return f.t.wire->bytes().size() >= 4; }, 5000));
        f.t.wire.reset();
        f.t.pty.closeMaster();
        QTRY_VERIFY_WITH_TIMEOUT(!f.anim.player().playing(), 5000);
        QVERIFY2(f.w->message().contains(u"přerušeno"), qPrintable(f.w->message()));
        QVERIFY(f.button("play")->isEnabled());
    }

    // Nothing would show that the matrix still moves: closing the window stops playing,
    // and nothing more goes out.
    void closingTheWindowStopsPlaying()
    {
        Fixture f;
        f.t.app.pace().setMs(20);
        f.setGrid(heart);
        f.button("add")->click();
        f.w->findChild<QCheckBox *>("loop")->setChecked(true);
        f.button("play")->click();
        QVERIFY(QTest::qWaitFor([&] { return f.t.wire->bytes().size() >= 4; }, 5000));
        f.w->close();
        QTRY_VERIFY_WITH_TIMEOUT(!f.anim.player().playing(), 5000);
        QTest::qWait(200); // the write under way
        const qsizetype sent = f.t.wire->bytes().size();
        QTest::qWait(300);
        QCOMPARE(f.t.wire->bytes().size(), sent);
    }

    // Every stretched frame is told once; past the first few they are counted, so that the
    // window stays the size it was.
    void manyStretchedFramesAreCounted()
    {
        Fixture f;
        f.t.app.pace().setMs(5);
        Frames frames;
        for (int i = 0; i < 6; ++i)
            frames.push_back({i % 2 ? Pattern{} : inverted(Pattern{}), frameMinMs});
        f.anim.document().edit(QStringLiteral("test"), [&](Animation &a) { return a.replaceAll(frames); });
        f.button("play")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f.anim.player().playing(), 10000);
        const QStringList lines = f.w->message().split(u'\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("snímek 1 se protáhne na 80 ms místo 10 ms (8 párů × 2 × 5 ms)"));
        QVERIFY2(lines[3].contains(u"celkem: 6"), qPrintable(lines[3]));
    }

    // Every stretched frame in the notes, the notice only the first few: the notes stay as
    // high as they were, the strip where it was, and the notice its four lines (no list
    // beneath). A replaced strip takes its notes with it.
    void notesKeepTheirRoomAndGoWithTheStrip_data()
    {
        QTest::addColumn<QString>("replacedBy");
        QTest::newRow("a file opened") << "file";
        QTest::newRow("a text made") << "text";
        QTest::newRow("a picture opened") << "picture";
    }
    void notesKeepTheirRoomAndGoWithTheStrip()
    {
        QFETCH(QString, replacedBy);
        Fixture f;
        f.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.w));
        f.t.app.pace().setMs(5);
        Frames frames;
        for (int i = 0; i < 12; ++i)
            frames.push_back({i % 2 ? Pattern{} : inverted(Pattern{}), frameMinMs});
        f.anim.document().replace(QStringLiteral("test"), frames);
        const QRect strip = f.w->strip()->geometry();
        NotesArea *notes = f.w->notes();
        const int notesHeight = notes->height();
        f.button("play")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f.anim.player().playing(), 10000);
        QCOMPARE(notes->lines().size(), 12);
        QCOMPARE(notes->lines()[0], QStringLiteral("snímek 1 se protáhne na 80 ms místo 10 ms (8 párů × 2 × 5 ms)"));
        QCOMPARE(notes->lines()[11].left(10), QStringLiteral("snímek 12 "));
        QCOMPARE(f.w->notice().label()->text().count(u'\n'), 3);
        QTest::qWait(0); // the layout's turn
        QCOMPARE(notes->height(), notesHeight);
        QCOMPARE(f.w->strip()->geometry(), strip);
        QVERIFY(!f.w->findChild<QFrame *>("notice")->geometry().intersects(notes->geometry()));

        QTemporaryDir dir;
        if (replacedBy == u"file") {
            f.path = dir.filePath(QStringLiteral("a.txt"));
            QFile file(f.path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("100 1 2 3 4 5 6 7 8\n");
            file.close();
            f.button("open")->click();
        } else if (replacedBy == u"text") {
            f.w->textDialog()->textLine()->setText(QStringLiteral("Ahoj"));
            f.w->makeTextFrames();
        } else {
            emit f.t.app.grid().framesImported({{heart, 100}, {Pattern{}, 100}});
        }
        QVERIFY(f.frames() != frames);
        QCOMPARE(notes->lines(), QStringList());
        QVERIFY2(!f.w->message().startsWith(u"snímek"), qPrintable(f.w->message()));
    }

    // The window shows the pace the grid's menu sets, and how long a frame of eight changed
    // columns takes at it, at one width; its button opens that same menu.
    void showsThePaceAndAFullFramesTime_data()
    {
        QTest::addColumn<QString>("action"); // the grid menu's entry chosen
        QTest::addColumn<QString>("pace");
        QTest::addColumn<QString>("fullFrame");
        QTest::newRow("400 ms") << "pace400"
                                << "400 ms"
                                << "6,4 s";
        QTest::newRow("50 ms") << "pace50"
                               << "50 ms"
                               << "800 ms";
        QTest::newRow("5 ms") << "pace5"
                              << "5 ms"
                              << "80 ms";
        // The pty's line at 2400 baud: a byte's ten bits take 4.17 ms.
        QTest::newRow("at the line's speed") << "paceLine"
                                             << "rychlostí linky (4,17 ms)"
                                             << "66,67 ms";
    }
    void showsThePaceAndAFullFramesTime()
    {
        QFETCH(QString, action);
        QFETCH(QString, pace);
        QFETCH(QString, fullFrame);
        Fixture f;
        // The pace is remembered: the tests after this one find the default.
        const auto restore = qScopeGuard([&] {
            f.t.app.pace().setAtLineSpeed(false);
            f.t.app.pace().setMs(paceDefaultMs);
        });
        auto *button = f.w->findChild<QToolButton *>("pace");
        QVERIFY(button);
        QCOMPARE(button->menu(), f.t.app.paceMenu().menu());
        const QWidget *row = button->parentWidget();
        const int wide = row->sizeHint().width();
        f.t.window.findChild<QAction *>(action)->trigger();
        QCOMPARE(button->text(), pace);
        // The grid's menu names the line's figure whatever pace is chosen.
        QCOMPARE(f.t.window.findChild<QAction *>("paceLine")->text(), QStringLiteral("rychlostí linky (4,17 ms)"));
        const QString told = f.w->findChild<QLabel *>("fullFrameTime")->text();
        QVERIFY2(told.endsWith(QStringLiteral("za ") + fullFrame), qPrintable(told));
        // A new pace never widens its row, nor so the window: what stands beside stays put.
        QCOMPARE(row->sizeHint().width(), wide);
    }

    // The selected frame has a frame drawn round it in the highlight colour; its LEDs and
    // caption look as those of the same frame unselected.
    void theSelectedFrameIsFramedNotTinted()
    {
        Fixture f;
        f.anim.document().edit(QStringLiteral("test"), [](Animation &a) {
            return a.replaceAll({{heart, 100}, {heart, 100}, {heart, 100}});
        });
        f.anim.document().select(1);
        FrameStrip *strip = f.w->strip();
        const QImage shot = strip->viewport()->grab().toImage();
        const QColor highlight = strip->palette().color(QPalette::Active, QPalette::Highlight);
        const auto around = [&](int index) { return shot.copy(strip->frameRect(index)); };
        const QImage unselected = around(0);
        const QImage selected = around(1);
        QCOMPARE(selected.size(), unselected.size());
        QCOMPARE(around(2), unselected);
        int lit = 0;
        int framed = 0;
        for (int y = 0; y < selected.height(); ++y)
            for (int x = 0; x < selected.width(); ++x) {
                const QColor was = unselected.pixelColor(x, y);
                const QColor is = selected.pixelColor(x, y);
                lit += was == QColor(255, 40, 30);
                // Within the room kept for the frame round it, every pixel as unselected.
                const int room = 3;
                if (x >= room && y >= room && x < selected.width() - room && y < selected.height() - room)
                    QCOMPARE(is, was);
                QVERIFY(was != highlight);
                framed += is == highlight;
            }
        QCOMPARE(lit > 0, true);
        // Round the whole frame: at least its outline's length.
        const QRect r = strip->frameRect(1);
        QVERIFY2(framed >= 2 * (r.width() + r.height()), qPrintable(QString::number(framed)));
    }

    // The frame playing has its caption on a yellow ground, and only it; the mark moves on
    // with the play and goes at its end. Read from what the window shows (its backing
    // store), so that a mark set but never painted shows as the fault it is.
    void theFramePlayingIsMarkedOnScreen()
    {
        FrameStrip strip;
        Animation animation;
        QVERIFY(animation.replaceAll({{heart, 100}, {heart, 100}, {heart, 100}, {heart, 100}}));
        strip.resize(600, strip.height());
        strip.showAnimation(animation);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        const QColor mark(255, 190, 0);
        const auto marked = [&] {
            const QImage shot = strip.screen()->grabWindow(strip.winId()).toImage();
            QList<int> frames;
            for (int i = 0; i < animation.size(); ++i) {
                const QImage item = shot.copy(strip.frameRect(i).translated(strip.viewport()->pos()));
                int yellow = 0;
                for (int y = 0; y < item.height(); ++y)
                    for (int x = 0; x < item.width(); ++x)
                        yellow += item.pixelColor(x, y) == mark;
                // The ground round the picture and under the caption, not a stray pixel.
                if (yellow > item.width() * 4)
                    frames << i;
            }
            return frames;
        };
        QTRY_COMPARE(marked(), QList<int>{});
        for (const auto &[playing, shown] :
             std::vector<std::pair<int, QList<int>>>{{1, {1}}, {2, {2}}, {0, {0}}, {3, {3}}, {-1, {}}}) {
            strip.showPlaying(playing);
            QTRY_COMPARE(marked(), shown);
        }
    }

    // An item's kept picture looks as the style paints it afresh, on screen, and one that no
    // longer fits what its frame is or how it stands is never shown again.
    void keptPicturesLookAsPaintedAfresh_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change :
             {"select", "play", "play on", "play the selected", "edit", "time", "highlight", "font"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    void keptPicturesLookAsPaintedAfresh()
    {
        QFETCH(QString, change);
        FrameStrip strip;
        Animation animation;
        const Pattern wave{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
        QVERIFY(animation.replaceAll({{heart, 100}, {wave, 100}, {heart, 250}, {wave, 100}}));
        strip.resize(600, strip.height());
        strip.showAnimation(animation);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        const auto onScreen = [&] {
            strip.viewport()->repaint();
            return strip.screen()->grabWindow(strip.winId()).toImage();
        };
        if (change == u"play on" || change == u"play the selected")
            strip.showPlaying(1);
        const QImage before = onScreen(); // every item kept as it stands here
        if (change == u"select")
            strip.showSelected(2);
        else if (change == u"play")
            strip.showPlaying(2);
        else if (change == u"play on")
            strip.showPlaying(2);
        else if (change == u"play the selected")
            strip.showPlaying(0);
        else if (change == u"edit")
            strip.showFrame(1, {heart, 100});
        else if (change == u"time")
            strip.showFrame(1, {wave, 300});
        else if (change == u"highlight") {
            QPalette palette = strip.palette();
            palette.setColor(QPalette::Highlight, Qt::darkGreen);
            strip.setPalette(palette);
        } else if (change == u"font") {
            QFont font = strip.font();
            font.setItalic(true); // the items keep their size: only a picture forgotten shows it
            strip.setFont(font);
        }
        const QImage kept = onScreen();
        QVERIFY2(kept != before, "the change shows");
        strip.setPicturesKept(false);
        QCOMPARE(onScreen(), kept);
    }

    // While a play goes, the frame playing is always in view, and the strip moves a page at
    // a time, not at every frame (each move paints the whole window again).
    void theStripFollowsThePlayAPageAtATime()
    {
        Fixture f;
        Frames frames;
        for (int i = 0; i < 60; ++i)
            frames.push_back({heart, 100});
        f.anim.document().edit(QStringLiteral("test"), [&](Animation &a) { return a.replaceAll(frames); });
        FrameStrip *strip = f.w->strip();
        QScrollBar *bar = strip->horizontalScrollBar();
        int moves = 0;
        QObject::connect(bar, &QScrollBar::valueChanged, [&moves] { ++moves; });
        for (int round = 0; round < 2; ++round) { // the second from the far end back to the start
            for (int i = 0; i < int(frames.size()); ++i) {
                strip->showPlaying(i);
                QVERIFY2(strip->viewport()->rect().contains(strip->visualRect(strip->model()->index(i, 0))),
                         qPrintable(QStringLiteral("frame %1 out of view").arg(i)));
            }
        }
        QVERIFY2(moves > 0 && moves <= 12, qPrintable(QString::number(moves)));
    }

    void copiesBothForms()
    {
        Fixture f;
        f.setGrid(heart);
        f.button("copyC")->click();
        QVERIFY2(QGuiApplication::clipboard()->text().contains(u"0x1E"),
                 qPrintable(QGuiApplication::clipboard()->text()));
        f.button("copyPicaxe")->click();
        QVERIFY2(QGuiApplication::clipboard()->text().contains(u"EEPROM"),
                 qPrintable(QGuiApplication::clipboard()->text()));
    }

    // The strip's frames, each with its time, as code for the module wired as set; the
    // button's menu holds every form twice, to copy and to save.
    void exportsTheFramesAsCode()
    {
        Fixture f;
        const auto setBack = qScopeGuard([&f] { f.t.app.orientation().setWay(ModuleWay::Normal); });
        f.t.app.orientation().setWay(ModuleWay::Cw270);
        f.setGrid(heart);
        f.button("add")->click();
        f.setGrid(orientationTestFigure());
        auto *menu = f.w->findChild<QMenu *>("exportCodeMenu");
        QVERIFY(menu);
        QCOMPARE(f.button("exportCode")->menu(), menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->menu()->actions().size(), qsizetype(codeFormats().size()));
        QCOMPARE(menu->actions()[1]->menu()->actions().size(), qsizetype(codeFormats().size()));

        const Frames frames = f.frames();
        QCOMPARE(frames.size(), size_t(2));
        for (const CodeFormat &format : codeFormats()) {
            f.w->findChild<QAction *>(QStringLiteral("copyCode-") + QString::fromLatin1(format.name))->trigger();
            QCOMPARE(QGuiApplication::clipboard()->text(), framesAsCode(format, frames, ModuleWay::Cw270).text);
            QCOMPARE(f.w->message(), QStringLiteral("Animace je ve schránce jako %1.").arg(format.captionText()));
        }

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("animace.py"));
        QString askedCaption;
        f.w->code().setChooser([&](QWidget *, const QString &caption, const QString &, const CodeFormat &) {
            askedCaption = caption;
            return path;
        });
        f.w->findChild<QAction *>(QStringLiteral("saveCode-micropython"))->trigger();
        QCOMPARE(askedCaption, QStringLiteral("Uložit animaci jako MicroPython"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 framesAsCode(*codeFormatNamed(u"micropython"), frames, ModuleWay::Cw270).text);
        QCOMPARE(f.w->message(), QStringLiteral("Animace uložena jako MicroPython do „animace.py“."));
    }

    // The grid's menu and its shortcut open the window.
    void openedFromTheGridsMenu()
    {
        TerminalOnPty t;
        QAction *open = t.window.findChild<QAction *>("animation");
        QVERIFY(open);
        QVERIFY(t.app.grid().menu()->actions().contains(open));
        QCOMPARE(open->shortcut(), AnimationController::openShortcut());
        open->trigger();
        QVERIFY(t.app.animation().window()->isVisible());
        QCOMPARE(t.app.animation().window()->windowTitle(), QStringLiteral("Animace"));
    }
};

QTEST_MAIN(AnimationWindowTest)
#include "animationwindow_test.moc"
