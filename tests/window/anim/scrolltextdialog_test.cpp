/*
 * Pastes texts around the limit of 1000 characters into a shown dialog and compares what is kept,
 * and the note about the cut, with the row's expectation. The limit counts code points, not
 * QChars, and a cut may split neither a surrogate pair nor a letter from its accent.
 */
#include "window/anim/scrolltextdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace ledterm;

class ScrollTextDialogTest : public QObject {
    Q_OBJECT
private slots:
    // A paste over the limit is cut between whole characters, and the dialog says so.
    void aLongPasteIsCutWithANote_data()
    {
        // One character in two QChars: after 999 letters it is the 1000th character, though the
        // string is then 1001 QChars long.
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
        // The letter would be character 1000 and its accent 1001. Keeping the bare letter would
        // change the text, so both go and the note says 999.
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
            // Skipped for the row that keeps 999, where one more letter still fits. In the row
            // pasted exactly at the limit, this key is what first brings up the note.
            QTest::keyClick(dialog.textLine(), Qt::Key_Z);
            QCOMPARE(dialog.text(), kept);
            QVERIFY(dialog.cutNote()->isVisible());
        }
    }
};

QTEST_MAIN(ScrollTextDialogTest)
#include "scrolltextdialog_test.moc"
