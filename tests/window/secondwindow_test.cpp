#include "window/secondwindow.h"

#include <QTest>

using namespace ledterm;

Q_DECLARE_METATYPE(ledterm::Beside)

// Where a second window goes the first time it opens: beside the main window, never past
// the screen's edge, where a window's controls cannot be reached, and over nothing while
// the screen has room.
class SecondWindowTest : public QObject {
    Q_OBJECT
private slots:
    // One window beside the main one on a 1280x1024 screen, its size fixed.
    void placement_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Beside>("where");
        QTest::addColumn<QPoint>("expected");
        const QSize anim(500, 400);
        // The main window's frame is 466x400.
        QTest::newRow("below, room below") << QRect(10, 10, 466, 400) << anim << Beside::Below << QPoint(10, 418);
        QTest::newRow("below, main low on the screen: above it")
            << QRect(10, 600, 466, 400) << anim << Beside::Below << QPoint(10, 192);
        // Room neither below nor above: beside it, rather than over its bottom edge.
        QTest::newRow("below, no room above either: right of it")
            << QRect(10, 300, 466, 400) << QSize(500, 700) << Beside::Below << QPoint(484, 324);
        QTest::newRow("right, room right") << QRect(10, 10, 466, 400) << anim << Beside::Right << QPoint(484, 10);
        QTest::newRow("right, main at the right edge: to its left")
            << QRect(800, 10, 466, 400) << anim << Beside::Right << QPoint(292, 10);
        QTest::newRow("right, main low: pulled up inside")
            << QRect(10, 900, 466, 120) << anim << Beside::Right << QPoint(484, 624);
        QTest::newRow("larger than the screen: its top left stays in sight")
            << QRect(10, 10, 466, 400) << QSize(2000, 2000) << Beside::Right << QPoint(0, 0);
    }
    void placement()
    {
        QFETCH(QRect, main);
        QFETCH(QSize, size);
        QFETCH(Beside, where);
        QFETCH(QPoint, expected);
        PlaceRequest request;
        request.screen = QRect(0, 0, 1280, 1024);
        request.main = main;
        request.preferred = request.least = size;
        request.where = where;
        QCOMPARE(placeSecondWindow(request), QRect(expected, size));
    }

    // What stands on the screen already, and windows that may shrink. The frames of the
    // program's own windows on a 1024x768 screen: the main window 468x403 at the top left,
    // its notice 26 high under it, the emulator (--demo) at its right.
    void crowded_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QList<QRect>>("keepClear");
        QTest::addColumn<QList<QRect>>("others");
        QTest::addColumn<QSize>("preferred");
        QTest::addColumn<QSize>("least");
        QTest::addColumn<Beside>("where");
        QTest::addColumn<QRect>("expected");
        const QRect small(0, 0, 1024, 768);
        const QRect emulator(476, 0, 542, 392);
        const QRect log(262, 437, 762, 331);
        const QSize logSize(762, 464);
        const QSize logLeast(300, 200);
        // The session log, 762x464, fits neither right of the main window nor under it:
        // right of it, narrower; with the emulator there, under both (and the notice),
        // its full width, as high as the rest of the screen.
        QTest::newRow("1024x768: narrower, right of the main window")
            << small << QList<QRect>{} << QList<QRect>{} << logSize << logLeast << Beside::Right
            << QRect(476, 0, 548, 464);
        QTest::newRow("1024x768, emulator: shorter, under both")
            << small << QList<QRect>{emulator} << QList<QRect>{} << logSize << logLeast << Beside::Right << log;
        // The log up already: the help (562x664, 482 wide at least) finds no free room;
        // it goes over the log, not over the main window, its notice or the emulator:
        // under the emulator, where it is largest.
        QTest::newRow("1024x768, emulator, log up: over the log")
            << small << QList<QRect>{emulator} << QList<QRect>{log} << QSize(562, 664) << QSize(482, 200)
            << Beside::Right << QRect(476, 400, 548, 368);
        // The animation window under the main window and the emulator, shorter.
        QTest::newRow("1024x768, emulator: animation under both")
            << small << QList<QRect>{emulator} << QList<QRect>{} << QSize(998, 350) << QSize(820, 300) << Beside::Below
            << QRect(0, 437, 998, 331);
        // A window that cannot shrink and has no free room: over the main window as
        // little as it can, its title bar on the screen.
        QTest::newRow("no room at all: least over the main window")
            << QRect(0, 0, 600, 500) << QList<QRect>{} << QList<QRect>{} << QSize(400, 300) << QSize(400, 300)
            << Beside::Right << QRect(200, 200, 400, 300);
        // On a large screen the second windows stand side by side.
        const QRect large(0, 0, 1920, 1080);
        QTest::newRow("1920x1080, log up: the help beside the log, not over it")
            << large << QList<QRect>{} << QList<QRect>{QRect(476, 0, 762, 464)} << QSize(562, 664) << QSize(482, 200)
            << Beside::Right << QRect(1246, 0, 562, 664);
        // Under the main window's notice it would meet the log: under the log.
        QTest::newRow("1920x1080, log and help up: the animation under the log")
            << large << QList<QRect>{} << QList<QRect>{QRect(476, 0, 762, 464), QRect(1246, 0, 562, 664)}
            << QSize(998, 350) << QSize(820, 300) << Beside::Below << QRect(0, 472, 998, 350);
    }
    void crowded()
    {
        QFETCH(QRect, screen);
        QFETCH(QList<QRect>, keepClear);
        QFETCH(QList<QRect>, others);
        QFETCH(QSize, preferred);
        QFETCH(QSize, least);
        QFETCH(Beside, where);
        QFETCH(QRect, expected);
        PlaceRequest request;
        request.screen = screen;
        request.main = QRect(0, 0, 468, 403);
        request.underMain = 26;
        request.keepClear = keepClear;
        request.others = others;
        request.preferred = preferred;
        request.least = least;
        request.where = where;
        const QRect place = placeSecondWindow(request);
        QCOMPARE(place, expected);
        QVERIFY(screen.contains(place));
        for (const QRect &kept : keepClear)
            QVERIFY(!place.intersects(kept));
    }
};

QTEST_APPLESS_MAIN(SecondWindowTest)
#include "secondwindow_test.moc"
