#include "window/entrybox.h"
#include "terminalonpty.h"
#include "xinput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>

using namespace ledterm;
using ledterm::test::clickAt;
using ledterm::test::TerminalOnPty;
using ledterm::test::xdotool;

// A paste as a person makes it, Ctrl+V from the X clipboard into the value entry box.
class PasteTest : public QObject {
    Q_OBJECT
private slots:
    void aMegabytePasteIsTakenAndSendsItsOneByte()
    {
        TerminalOnPty f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QVERIFY(f.opened());
        auto *entry = f.window.findChild<QPlainTextEdit *>("Text3");
        // A million digits and Enter: the last three, 789, give 789 - 3 * 256 = 21.
        QGuiApplication::clipboard()->setText(QStringLiteral("0123456789").repeated(100000) + u'\n');

        // The keys after the paste are taken as at any other time: 5 and Enter send 5.
        xdotool(clickAt(entry) + "; xdotool key ctrl+v; xdotool type 5; xdotool key Return");
        QTRY_VERIFY2_WITH_TIMEOUT(f.wire->bytes().size() >= 2, qPrintable(f.wire->bytes().toHex()), 10000);
        const QString text = entry->toPlainText();
        QCOMPARE(f.wire->bytes(), QByteArray("\x15\x05"));
        QVERIFY2(text.size() <= EntryBox::maxLineChars + 3, qPrintable(QString::number(text.size())));
        QVERIFY(text.endsWith(QStringLiteral("3456789\n5\n")));
    }
};

QTEST_MAIN(PasteTest)
#include "paste_test.moc"
