#include "app/blinktimeout.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>

using namespace ledterm;

namespace {

// Counts the repaints of a line edit, which its blinking cursor causes while it is idle.
class CountingEdit : public QLineEdit {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        QLineEdit::paintEvent(event);
    }
};

} // namespace

class BlinkTimeoutTest : public QObject {
    Q_OBJECT
private slots:
    void theCursorStopsBlinkingWhenIdleAndBlinksAgainOnInput()
    {
        QApplication::setCursorFlashTime(200);
        CountingEdit edit;
        edit.show();
        edit.activateWindow();
        edit.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        BlinkTimeout timeout(500);

        QTest::qWait(100);
        edit.paints = 0;
        QTest::qWait(300);
        QVERIFY2(edit.paints >= 1, "no blinking to begin with"); // lower bound only

        QTRY_VERIFY_WITH_TIMEOUT(!timeout.blinking(), 3000);
        QTest::qWait(50);
        edit.paints = 0;
        QTest::qWait(600);
        QCOMPARE(edit.paints, 0); // an idle window no longer repaints for the cursor

        QTest::keyClick(&edit, Qt::Key_A);
        QVERIFY(timeout.blinking());
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 200); // the desktop's own
        QCOMPARE(edit.text(), QStringLiteral("a"));
    }
};

QTEST_MAIN(BlinkTimeoutTest)
#include "blinktimeout_test.moc"
