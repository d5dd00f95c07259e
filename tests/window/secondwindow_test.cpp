#include "window/secondwindow.h"

#include <QTest>

using namespace ledterm;

Q_DECLARE_METATYPE(ledterm::Beside)

// Where the animation window and the session log go: beside the main window, and never
// past the screen's edge, where a window's controls cannot be reached.
class SecondWindowTest : public QObject {
    Q_OBJECT
private slots:
    void placement_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Beside>("where");
        QTest::addColumn<QPoint>("expected");
        const QSize anim(500, 400);
        // A 1280x1024 screen. The main window's frame is 466x400.
        QTest::newRow("below, room below") << QRect(10, 10, 466, 400) << anim << Beside::Below << QPoint(10, 418);
        QTest::newRow("below, main low on the screen: above it") << QRect(10, 600, 466, 400) << anim << Beside::Below << QPoint(10, 192);
        QTest::newRow("below, no room above either: inside the bottom edge") << QRect(10, 300, 466, 400) << QSize(500, 700) << Beside::Below << QPoint(10, 324);
        QTest::newRow("right, room right") << QRect(10, 10, 466, 400) << anim << Beside::Right << QPoint(484, 10);
        QTest::newRow("right, main at the right edge: to its left") << QRect(800, 10, 466, 400) << anim << Beside::Right << QPoint(292, 10);
        QTest::newRow("right, main low: pulled up inside") << QRect(10, 900, 466, 120) << anim << Beside::Right << QPoint(484, 624);
        QTest::newRow("larger than the screen: its top left stays in sight") << QRect(10, 10, 466, 400) << QSize(2000, 2000) << Beside::Right << QPoint(0, 0);
    }
    void placement()
    {
        QFETCH(QRect, main);
        QFETCH(QSize, size);
        QFETCH(Beside, where);
        QFETCH(QPoint, expected);
        QCOMPARE(placeBeside(main, size, where, QRect(0, 0, 1280, 1024)), expected);
    }
};

QTEST_APPLESS_MAIN(SecondWindowTest)
#include "secondwindow_test.moc"
