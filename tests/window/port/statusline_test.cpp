#include "words/portstatus.h"
#include "app/assembly.h"
#include "window/terminal.h"
#include "recordingcomlink.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ledterm;
using ledterm::test::RecordingComLink;

Q_DECLARE_METATYPE(OpenFailure)

// The status line is narrower than most of what it says: whatever the length, its text
// ends with the verdict and the verdict is what the box shows.
class StatusLineTest : public QObject {
    Q_OBJECT
private slots:
    void theVerdictIsInView_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<OpenFailure>("failure");
        const QString byId = QStringLiteral(
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0:2400,N,8,1");
        QTest::newRow("opened, long path") << byId << OpenFailure::None;
        QTest::newRow("a reason wider than the box") << byId << OpenFailure::AccessDenied;
        QTest::newRow("short text, long reason") << QStringLiteral("COM1:2400,N,8,1") << OpenFailure::AccessDenied;
        QTest::newRow("40 000 characters, opened")
            << QString(40000, u'x') + QStringLiteral(":2400,N,8,1") << OpenFailure::None;
        QTest::newRow("40 000 characters, not found")
            << QString(40000, u'x') + QStringLiteral(":2400,N,8,1") << OpenFailure::NotFound;
    }
    void theVerdictIsInView()
    {
        QFETCH(QString, settings);
        QFETCH(OpenFailure, failure);
        RecordingComLink link;
        link.openOutcome = {failure};
        Assembly app(link);
        Terminal &window = app.window();
        auto *status = window.findChild<QLineEdit *>("Text2");
        // Where a line edit's text begins when it is not scrolled: a box like it, empty.
        QLineEdit unscrolled(&window);
        unscrolled.setGeometry(status->geometry());
        unscrolled.setFont(status->font());

        // The first open before the window is on the screen, as the command line's is;
        // the second from the first one's scrolled view.
        for (int click = 0; click < 2; ++click) {
            window.findChild<QLineEdit *>("Text1")->setText(settings);
            window.findChild<QPushButton *>("Command8")->click();
            if (click == 0) {
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
            }
            const QString verdict = openVerdict({failure});
            QVERIFY2(status->text().endsWith(verdict), qPrintable(status->text().right(80)));
            // A line edit settles its scrolling when it paints.
            QTRY_COMPARE(status->cursorPosition(), status->text().size() - verdict.size());
            status->grab();
            const int textLeft = cursorLeft(&unscrolled);
            const int verdictLeft = cursorLeft(status);
            const int verdictWidth = status->fontMetrics().horizontalAdvance(verdict);
            const int boxRight = status->contentsRect().right() - status->textMargins().right();
            if (textLeft + verdictWidth <= boxRight) {
                // The whole verdict shows.
                QVERIFY2(verdictLeft >= textLeft && verdictLeft + verdictWidth <= boxRight + 2,
                         qPrintable(QStringLiteral("verdict at %1..%2 in %3..%4")
                                        .arg(verdictLeft)
                                        .arg(verdictLeft + verdictWidth)
                                        .arg(textLeft)
                                        .arg(boxRight)));
            } else {
                // Its beginning shows, at the left edge.
                QCOMPARE(verdictLeft, textLeft);
            }
            QCOMPARE(status->toolTip(), status->text());
        }
    }

private:
    // Where the cursor is drawn, as an input method asks for it (cursorRect is protected).
    static int cursorLeft(const QLineEdit *box) { return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(); }
};

QTEST_MAIN(StatusLineTest)
#include "statusline_test.moc"
