/*
 * Drives the whole program with real X clicks and keys: pick a font in the text dialog, confirm
 * with OK, destroy the Assembly, then build another and see what the reopened dialog offers. The
 * data rows are not independent. They run in order over one temporary config directory, so each
 * starts from the font the row before it left stored.
 */
#include "app/assembly.h"
#include "files/settingsstore.h"
#include "window/anim/animationcontroller.h"
#include "window/anim/animationwindow.h"
#include "window/anim/scrolltextdialog.h"
#include "window/terminal.h"
#include "recordingcomlink.h"
#include "xinput.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;
using ledterm::test::clickAt;
using ledterm::test::RecordingComLink;
using ledterm::test::xdotool;

// "Text…" keeps the font a person chose by clicks and keys across the program's starts, in
// the one settings file.
class TextFontXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Has to come before the first openDialog(), since Qt takes the user's config directory on
        // Linux from this variable.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    }

    void theFontChosenComesBackAtTheNextStart_data()
    {
        QTest::addColumn<QString>("keys"); // pressed on the font's box, opened by a click
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("stored");
        QTest::newRow("úzké 5×8") << "Down Return"
                                  << "úzké 5×8"
                                  << "narrow";
        // Up starts from the narrow font the first row stored, so this row also shows that a
        // stored choice can be replaced.
        QTest::newRow("8×8 again") << "Up Return"
                                   << "8×8"
                                   << "wide";
    }
    void theFontChosenComesBackAtTheNextStart()
    {
        QFETCH(QString, keys);
        QFETCH(QString, font);
        QFETCH(QString, stored);
        {
            // Pointers into the dialog stay inside this block because the reset at its end
            // destroys the program they belong to.
            ScrollTextDialog *dialog = openDialog();
            QVERIFY(dialog);
            auto *box = dialog->findChild<QComboBox *>(QStringLiteral("scrollFont"));
            xdotool(clickAt(box) + QStringLiteral(" sleep 0.3 key ") + keys);
            QTRY_COMPARE(box->currentText(), font);
            xdotool(clickAt(dialog->textLine()) + QStringLiteral(" sleep 0.2 type I"));
            QTRY_COMPARE(dialog->text(), QStringLiteral("I"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            xdotool(clickAt(buttons->button(QDialogButtonBox::Ok)));
            QTRY_VERIFY(!dialog->isVisible());
            QTRY_VERIFY(m_app->animation().document().animation().frames().size() > 1);
            // Read while the first program still runs, so the value must be written by the time OK
            // has taken effect, not during shutdown.
            QCOMPARE(settingsStore().value(QStringLiteral("animation/textFont")).toString(), stored);
            m_app.reset(); // the program ends
        }
        ScrollTextDialog *again = openDialog();
        QVERIFY(again);
        QCOMPARE(again->findChild<QComboBox *>(QStringLiteral("scrollFont"))->currentText(), font);
        // The box's text could be right while the options still carry another face, so both are
        // checked.
        QCOMPARE(again->options().font.face, stored == u"narrow" ? Typeface::Narrow : Typeface::Wide);
        m_app.reset();
    }

private:
    // Starts a new program and clicks through to its text dialog, giving null if a window fails to
    // appear or become active. The assignment builds the new Assembly before dropping an old one,
    // so the test resets m_app first to keep two from sharing m_link.
    ScrollTextDialog *openDialog()
    {
        m_app = std::make_unique<Assembly>(m_link);
        if (!ledterm::test::showForRealInput(&m_app->window()))
            return nullptr;
        m_app->animation().openWindow();
        AnimationWindow *w = m_app->animation().window();
        if (!ledterm::test::showForRealInput(w))
            return nullptr;
        xdotool(clickAt(w->findChild<QPushButton *>(QStringLiteral("text"))));
        if (!QTest::qWaitFor([w] { return w->textDialog()->isVisible(); }, 5000))
            return nullptr;
        ScrollTextDialog *dialog = w->textDialog();
        // The keys xdotool sends next go to the active window, hence the wait below.
        dialog->activateWindow();
        return QTest::qWaitForWindowActive(dialog) ? dialog : nullptr;
    }

    QTemporaryDir m_dir;
    RecordingComLink m_link;
    // Declared after m_link so that it is destroyed first, while the link it was given still
    // exists.
    std::unique_ptr<Assembly> m_app;
};

QTEST_MAIN(TextFontXTest)
#include "textfont_x_test.moc"
