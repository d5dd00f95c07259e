#include "window/anim/scrolltextdialog.h"

#include "pattern/ledpicture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

using namespace ledterm;

class ScrollTextDialogTest : public QObject {
    Q_OBJECT
private slots:
    // A paste over the limit is cut between whole characters, and the dialog says so.
    void aLongPasteIsCutWithANote_data()
    {
        const QString grinning = QString::fromUcs4(U"\U0001F600");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("note");
        const QString a999(999, u'a');
        const QString note = QStringLiteral("Text byl zkrácen na prvních %1, delší běžící text být nemůže.");
        QTest::newRow("at the limit: all of it") << QString(1000, u'a') << QString(1000, u'a') << QString();
        QTest::newRow("a pair as the last character stays whole")
            << a999 + grinning + QStringLiteral("bbb") << a999 + grinning << note.arg(QStringLiteral("1\u00a0000 znaků"));
        QTest::newRow("a pair across the limit goes whole")
            << QString(1000, u'a').replace(999, 1, grinning) + u'b'
            << a999 + grinning << note.arg(QStringLiteral("1\u00a0000 znaků"));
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
        QCOMPARE(dialog.cutNote()->isVisible(), !note.isEmpty());
        if (!note.isEmpty())
            QCOMPARE(dialog.cutNote()->text(), note);
        // Typing on at the limit is cut too, and the text stays whole.
        if (kept.toUcs4().size() == 1000) {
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
        QVERIFY(effect && hold && blinks && direction && note);
        QCOMPARE(note->text(), QStringLiteral("bez textu žádné snímky"));
        QVERIFY(direction->isEnabled() && !hold->isEnabled() && !blinks->isEnabled());

        dialog.textLine()->setFocus();
        QTest::keyClicks(dialog.textLine(), QStringLiteral("Ok"));
        effect->setFocus();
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
        const qsizetype shown = std::min<qsizetype>(qsizetype(frames.size()), ScrollTextDialog::previewFrames);
        QCOMPARE(note->text(), QStringLiteral("prvních %1 z %2 snímků").arg(shown).arg(frames.size()));
        for (int i = 0; i < ScrollTextDialog::previewFrames; ++i) {
            auto *picture = dialog.findChild<QLabel *>(QStringLiteral("scrollPreview%1").arg(i + 1));
            QVERIFY(picture);
            QCOMPARE(picture->isVisible(), i < shown);
            if (i >= shown)
                continue;
            QCOMPARE(picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                     framePicture(frames[size_t(i)].columns, ScrollTextDialog::previewPitch).convertToFormat(QImage::Format_RGB32));
            QCOMPARE(picture->accessibleName(), QStringLiteral("snímek %1, %2 ms").arg(i + 1).arg(frames[size_t(i)].ms));
        }
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("scrollTimesNote"))->text().contains(QStringLiteral("bliknout")));
    }
};

QTEST_MAIN(ScrollTextDialogTest)
#include "scrolltextdialog_test.moc"
