#include "terminalonpty.h"
#include "xinput.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QUndoStack>

using namespace ledterm;
using ledterm::test::clickAt;
using ledterm::test::TerminalOnPty;
using ledterm::test::xdotool;

namespace {

QString textOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    return static_cast<QPlainTextEdit *>(box)->toPlainText();
}

} // namespace

// Undo and redo in a text box by real keys, as the README promises: the box's own, never
// the grid's history, with either redo key.
class TextBoxUndoXTest : public QObject {
    Q_OBJECT
private slots:
    void theBoxUndoesAndRedoes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("redo");
        QTest::newRow("value entry, Ctrl+Y") << QStringLiteral("Text3") << QStringLiteral("ctrl+y");
        QTest::newRow("value entry, Ctrl+Shift+Z") << QStringLiteral("Text3") << QStringLiteral("ctrl+shift+z");
        QTest::newRow("settings box, Ctrl+Y") << QStringLiteral("Text1") << QStringLiteral("ctrl+y");
        QTest::newRow("settings box, Ctrl+Shift+Z") << QStringLiteral("Text1") << QStringLiteral("ctrl+shift+z");
    }
    void theBoxUndoesAndRedoes()
    {
        QFETCH(QString, box);
        QFETCH(QString, redo);
        TerminalOnPty f;
        QVERIFY(ledterm::test::showForRealInput(&f.window));
        QWidget *target = f.window.findChild<QWidget *>(box);
        QVERIFY(target);
        // A step of the grid's own, which a stolen key would undo or redo.
        QTest::mouseClick(f.window.findChild<QWidget *>("Check11"), Qt::LeftButton);
        QUndoStack *history = &f.app.undo();
        QTRY_COMPARE(history->index(), 1);

        const QString before = textOf(target);
        xdotool(clickAt(target) + "; xdotool key End; xdotool type 42");
        QTRY_COMPARE(textOf(target), before + QStringLiteral("42"));
        xdotool(QStringLiteral("xdotool key ctrl+z"));
        QTRY_COMPARE(textOf(target), before);
        xdotool(QStringLiteral("xdotool key ") + redo);
        QTRY_COMPARE(textOf(target), before + QStringLiteral("42"));
        QTest::qWait(200); // a key the window took would have acted by now
        QCOMPARE(history->index(), 1);
    }
};

QTEST_MAIN(TextBoxUndoXTest)
#include "textboxundo_x_test.moc"
