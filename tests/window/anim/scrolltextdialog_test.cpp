/*
 * Drives a ScrollTextDialog through clipboard, key and mouse events and checks what its widgets
 * then show. The expected values are either fixed strings and columns or the frames
 * makeScrollFrames gives for the dialog's own options, so the preview is held to the same
 * generator. Each test builds its own dialogs and finds the inner widgets by object name. The
 * clipboard and the remembered font outlive a dialog, and the font test sets its setting back when
 * it ends.
 */
#include "window/anim/scrolltextdialog.h"

#include "pattern/fontfile.h"
#include "pattern/ledpicture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

using namespace ledterm;

class ScrollTextDialogTest : public QObject {
    Q_OBJECT
private slots:
    // A paste over the limit is cut between whole characters, and the dialog says so.
    void aLongPasteIsCutWithANote_data()
    {
        // One character outside the 16-bit range: a single code point, but two QChars in a
        // QString. The rows below depend on that difference.
        const QString grinning = QString::fromUcs4(U"\U0001F600");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("note");
        // With 999 letters exactly one place is left under the limit of 1000, so whatever follows
        // them decides where the cut falls.
        const QString a999(999, u'a');
        const QString note = QStringLiteral("Text byl zkrácen na prvních %1, delší běžící text být nemůže.");
        // An empty note column means that the note must stay hidden.
        QTest::newRow("at the limit: all of it") << QString(1000, u'a') << QString(1000, u'a') << QString();
        // Pasted are 1002 code points in 1004 QChars, kept are 1000 code points in 1001 QChars:
        // the limit counts code points, not QChars.
        QTest::newRow("a pair as the last character stays whole")
            << a999 + grinning + QStringLiteral("bbb") << a999 + grinning
            << note.arg(QStringLiteral("1\u00a0000 znaků"));
        // The replace turns the last letter into the pair, so a cut after 1000 QChars would fall
        // between its two halves and leave a broken character.
        QTest::newRow("a pair across the limit goes whole")
            << QString(1000, u'a').replace(999, 1, grinning) + u'b' << a999 + grinning
            << note.arg(QStringLiteral("1\u00a0000 znaků"));
        // The letter is code point 1000 and its combining accent 1001. Cutting between them would
        // change the letter, so both go and the note gives 999, the number really kept.
        QTest::newRow("an accent across the limit goes with its letter")
            << a999 + QStringLiteral("e\u0301") << a999 << note.arg(QStringLiteral("999 znaků"));
    }
    void aLongPasteIsCutWithANote()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QFETCH(QString, note);
        ScrollTextDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QApplication::clipboard()->setText(pasted);
        dialog.textLine()->setFocus();
        QTest::keySequence(dialog.textLine(), QKeySequence::Paste);
        QCOMPARE(dialog.text(), kept);
        // isVisible() is true only when the parents are shown too, so this check needs the dialog
        // on the screen.
        QCOMPARE(dialog.cutNote()->isVisible(), !note.isEmpty());
        if (!note.isEmpty())
            QCOMPARE(dialog.cutNote()->text(), note);
        // Typing on at the limit is cut too, and the text stays whole.
        if (kept.toUcs4().size() == 1000) {
            // Only rows that kept 1000 code points come here; after the accent row, with 999, a
            // typed letter would still fit. In the first row this key is what brings the note up.
            QTest::keyClick(dialog.textLine(), Qt::Key_Z);
            QCOMPARE(dialog.text(), kept);
            QVERIFY(dialog.cutNote()->isVisible());
        }
    }

    // The effect chosen from the keyboard: its choices only, what its times mean, and the
    // first frames as the module will show them, before anything goes into the strip.
    void previewShowsTheEffectsFirstFrames()
    {
        ScrollTextDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *effect = dialog.findChild<QComboBox *>(QStringLiteral("scrollEffect"));
        auto *hold = dialog.findChild<QSpinBox *>(QStringLiteral("scrollHoldMs"));
        auto *blinks = dialog.findChild<QSpinBox *>(QStringLiteral("scrollBlinks"));
        auto *direction = dialog.findChild<QComboBox *>(QStringLiteral("scrollDirection"));
        auto *note = dialog.findChild<QLabel *>(QStringLiteral("scrollPreviewNote"));
        // findChild gives null for a name or type that doesn't match, so this stops the test
        // before a null pointer is used.
        QVERIFY(effect && hold && blinks && direction && note);
        QCOMPARE(note->text(), QStringLiteral("bez textu žádné snímky"));
        QVERIFY(direction->isEnabled() && !hold->isEnabled() && !blinks->isEnabled());

        dialog.textLine()->setFocus();
        QTest::keyClicks(dialog.textLine(), QStringLiteral("Ok"));
        effect->setFocus();
        // Each Down moves the choice one entry on, so the order of the effects in the box matters
        // here.
        QTest::keyClick(effect, Qt::Key_Down);
        QTest::keyClick(effect, Qt::Key_Down);
        QCOMPARE(effect->currentText(), QStringLiteral("blikat"));
        QVERIFY(!direction->isEnabled() && hold->isEnabled() && blinks->isEnabled());
        hold->setValue(300);
        blinks->setValue(2);

        const ScrollOptions options = dialog.options();
        QCOMPARE(options.effect, TextEffect::Blink);
        QCOMPARE(options.holdMs, 300);
        QCOMPARE(options.blinks, 2);
        const Frames frames = makeScrollFrames(QStringLiteral("Ok"), options).frames;
        // A strip shorter than the preview leaves labels over; the loop expects those to exist but
        // be hidden.
        const qsizetype shown = std::min<qsizetype>(qsizetype(frames.size()), ScrollTextDialog::previewFrames);
        QCOMPARE(note->text(), QStringLiteral("prvních %1 z %2 snímků").arg(shown).arg(frames.size()));
        for (int i = 0; i < ScrollTextDialog::previewFrames; ++i) {
            auto *picture = dialog.findChild<QLabel *>(QStringLiteral("scrollPreview%1").arg(i + 1));
            QVERIFY(picture);
            QCOMPARE(picture->isVisible(), i < shown);
            if (i >= shown)
                continue;
            // QImage's comparison takes the pixel format into account, and a trip through QPixmap
            // may change it, so both sides are brought to one format first.
            QCOMPARE(picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                     framePicture(frames[size_t(i)].columns, ScrollTextDialog::previewPitch)
                         .convertToFormat(QImage::Format_RGB32));
            QCOMPARE(picture->accessibleName(),
                     QStringLiteral("snímek %1, %2 ms").arg(i + 1).arg(frames[size_t(i)].ms));
        }
        QVERIFY(
            dialog.findChild<QLabel *>(QStringLiteral("scrollTimesNote"))->text().contains(QStringLiteral("bliknout")));
    }

    // "Písmo" takes a font file of one's own, by the button beside it; a file that is no
    // font says why and leaves the font as it was; the font chosen is there next time.
    void aFontFromAFileIsUsedAndRemembered()
    {
        // Runs on every way out, also when a failed check returns early. Being declared before the
        // directory, it runs after the directory is removed, so no later dialog is left with a
        // remembered font whose file is gone.
        const auto setBack = qScopeGuard(
            [] { Remembered<QString>(QStringLiteral("animation/textFont"), QString()).store(QStringLiteral("wide")); });
        QTemporaryDir dir;
        QFile font(dir.filePath(QStringLiteral("tiny.bdf")));
        QVERIFY(font.open(QIODevice::WriteOnly));
        // "I": one column of five rows in a cell of one; nothing else.
        font.write("STARTFONT 2.1\nFONT -test-tiny-medium-r-normal--5-50-75-75-c-10-iso10646-1\nSIZE 5 75 75\n"
                   "FONTBOUNDINGBOX 1 5 0 0\nSTARTPROPERTIES 4\nFONT_ASCENT 5\nFONT_DESCENT 0\n"
                   "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\n"
                   "STARTCHAR I\nENCODING 73\nSWIDTH 600 0\nDWIDTH 1 0\nBBX 1 5 0 "
                   "0\nBITMAP\n80\n80\n80\n80\n80\nENDCHAR\nENDFONT\n");
        // Closing writes out the buffered text, so that the dialog reads the whole font.
        font.close();
        QFile notes(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("Nakoupit mléko\n");
        notes.close();

        QString chosen = notes.fileName();
        QStringList asked;
        {
            ScrollTextDialog dialog;
            // The chooser captures by reference: assigning a new path to chosen changes what the
            // next click on the button gets.
            dialog.setFontChooser([&](QWidget *, const QString &caption, const QString &) {
                asked << caption;
                return chosen;
            });
            dialog.show();
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto *box = dialog.findChild<QComboBox *>(QStringLiteral("scrollFont"));
            auto *note = dialog.findChild<QLabel *>(QStringLiteral("scrollFontNote"));
            QVERIFY(box && note);
            QCOMPARE(box->currentText(), QStringLiteral("8×8"));
            // Arrowing through the fonts asks for no file.
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End);
            QCOMPARE(box->currentText(), QStringLiteral("úzké 5×8"));
            QVERIFY(asked.isEmpty());
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("scrollFontFromFile")), Qt::LeftButton);
            QCOMPARE(asked, QStringList{QStringLiteral("Písmo ze souboru")});
            QCOMPARE(box->currentText(), QStringLiteral("úzké 5×8"));
            QVERIFY(note->isVisible());
            QCOMPARE(note->text(), QStringLiteral("Písmo notes.txt nejde použít: není to písmo PSF, PCF ani BDF"));

            chosen = font.fileName();
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("scrollFontFromFile")), Qt::LeftButton);
            QCOMPARE(box->currentText(), QStringLiteral("tiny.bdf (1×5)"));
            QVERIFY(!note->isVisible());
            QTest::keyClicks(dialog.textLine(), QStringLiteral("IxI"));
            const ScrollOptions options = dialog.options();
            QVERIFY(options.font.file);
            const ScrollText made = makeScrollFrames(dialog.text(), options);
            QCOMPARE(made.missing, QStringList{QStringLiteral("x")});
            // The "I" enters at the right edge; seven steps on: I, gap, the box of two, gap, I.
            QCOMPARE(made.frames[0].columns, (Pattern{0, 0, 0, 0, 0, 0, 0, 0x1F}));
            // 0x1F is bits 0 to 4, the five rows. The first "I" moves one column a frame, from
            // column 7 in frame 0 to column 0 in frame 7. The text is 1+1+2+1+1 = 6 columns wide,
            // which leaves the last two empty.
            QCOMPARE(made.frames[7].columns, (Pattern{0x1F, 0, 0x1F, 0x1F, 0, 0x1F, 0, 0}));
            dialog.accept();
        }
        // The first dialog is destroyed by now, so the font can only come from the remembered
        // setting.
        ScrollTextDialog again;
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("scrollFont"))->currentText(),
                 QStringLiteral("tiny.bdf (1×5)"));
        QCOMPARE(again.options().font.file->path, QFileInfo(font.fileName()).absoluteFilePath());
    }

    // Opened at the screen's foot (centred over a low animation window), the dialog that
    // grows by a note moves up so that its buttons stay on the screen.
    void aDialogThatGrowsStaysOnTheScreen()
    {
        ScrollTextDialog dialog;
        // A path that can't be read makes the choice fail, and the failure's note is what makes
        // the dialog grow.
        dialog.setFontChooser(
            [](QWidget *, const QString &, const QString &) { return QStringLiteral("/nonexistent/font.psf"); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect room = dialog.screen()->availableGeometry();
        // QRect::bottom() is top + height - 1, hence the + 1: with a bottom of 767 and a frame 300
        // high, y is 468 and the frame's last row is 767.
        dialog.move(dialog.pos().x(), room.bottom() + 1 - dialog.frameGeometry().height());
        // A window system may carry out a move later, so the position is polled.
        QTRY_COMPARE(dialog.frameGeometry().bottom(), room.bottom());
        const int before = dialog.frameGeometry().height();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("scrollFontFromFile")), Qt::LeftButton);
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("scrollFontNote"))->isVisible());
        QTRY_VERIFY(dialog.frameGeometry().height() > before);
        QTRY_VERIFY2(room.contains(dialog.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3×%4")
                                                                           .arg(dialog.frameGeometry().x())
                                                                           .arg(dialog.frameGeometry().y())
                                                                           .arg(dialog.frameGeometry().width())
                                                                           .arg(dialog.frameGeometry().height())));
    }
};

QTEST_MAIN(ScrollTextDialogTest)
#include "scrolltextdialog_test.moc"
