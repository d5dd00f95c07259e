#include "terminalonpty.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

using namespace ledterm;

namespace {

// Pixels of the box's text area darker than half way: the ink of what it draws.
int inkIn(QPlainTextEdit *box)
{
    const QImage image = box->viewport()->grab().toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

} // namespace

// What the receive box draws of bytes from the far end of a real line, in the real window.
class ReceiveBoxShownTest : public QObject {
    Q_OBJECT
private slots:
    void theNewestLineIsDrawn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown"); // the line at the box's top left
        QTest::newRow("an unfinished line with a byte the code page lacks") << QByteArray("hello\r\nAB\x81"
                                                                                          "CD")
                                                                            << QStringLiteral("AB\uFFFDCD");
        QTest::newRow("that line ended") << QByteArray("hello\r\nAB\x81"
                                                       "CD\r\n")
                                         << QStringLiteral("AB\uFFFDCD");
        QTest::newRow("NUL in an unfinished line") << QByteArray("hello\r\nAB\0CD", 12) << QStringLiteral("AB\uFFFDCD");
        QTest::newRow("wrong-baud garbage alone") << QByteArray("\x98\x90\x88\x83\x81") << QString(5, QChar(0xFFFD));
        QTest::newRow("Czech letters") << QByteArray("x\r\n\x8A\xED"
                                                     "len\xEC")
                                       << QStringLiteral("Šíleně");
        QTest::newRow("plain text") << QByteArray("hello\r\nABCD") << QStringLiteral("ABCD");
    }
    void theNewestLineIsDrawn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        test::TerminalOnPty t;
        QTRY_VERIFY(t.opened());
        auto *box = t.window.findChild<QPlainTextEdit *>("Text4");
        QCOMPARE(inkIn(box), 0);
        t.pty.write(bytes);
        QTRY_VERIFY(box->toPlainText().contains(shown));
        QCOMPARE(box->cursorForPosition(QPoint(4, 4)).block().text(), shown);
        // A few letters' worth of ink at least: the line is painted, not only held.
        QTRY_VERIFY2(inkIn(box) >= 20, qPrintable(QString::number(inkIn(box))));
    }
};

QTEST_MAIN(ReceiveBoxShownTest)
#include "receiveboxshown_test.moc"
