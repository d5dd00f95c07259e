#include "window/notice.h"

#include <QTest>
#include <QWidget>

using namespace ledterm;

// A notice is taken back by the showing that put it up, never by its words: the same words
// shown again, or other words shown since, stand.
class NoticeTest : public QObject {
    Q_OBJECT
private slots:
    void withdrawnByItsShowingOnly()
    {
        QWidget window;
        Notice notice(&window);

        const Notice::Shown first = notice.show(Notice::Kind::Refusal, QStringLiteral("Čeká se na data k adrese 3."));
        notice.withdraw(first);
        QCOMPARE(notice.text(), QString());
        notice.withdraw(first); // once gone, its showing takes nothing else away
        QCOMPARE(notice.text(), QString());

        // The same words shown again are another showing: the first one's handle leaves it.
        const Notice::Shown again = notice.show(Notice::Kind::Refusal, QStringLiteral("Čeká se na data k adrese 3."));
        const Notice::Shown repeated = notice.show(Notice::Kind::Refusal,
                                                   QStringLiteral("Čeká se na data k adrese 3."));
        QVERIFY(!(again == repeated));
        notice.withdraw(again);
        QCOMPARE(notice.text(), QStringLiteral("Čeká se na data k adrese 3."));
        notice.withdraw(repeated);
        QCOMPARE(notice.text(), QString());

        // Progress under an error is not shown, and its empty handle takes the error away not.
        notice.show(Notice::Kind::Error, QStringLiteral("Soubor nelze uložit"));
        const Notice::Shown progress = notice.show(Notice::Kind::Progress, QStringLiteral("Odesílá se: 2 z 16 bajtů"));
        QCOMPARE(progress, Notice::Shown());
        notice.withdraw(progress);
        QCOMPARE(notice.text(), QStringLiteral("Soubor nelze uložit"));

        // Words that begin the same are no longer the same notice.
        const Notice::Shown reading = notice.show(Notice::Kind::Result, QStringLiteral("Čte se obrázek…"));
        notice.show(Notice::Kind::Result, QStringLiteral("Čte se obrázek… hotovo"));
        notice.withdraw(reading);
        QCOMPARE(notice.text(), QStringLiteral("Čte se obrázek… hotovo"));
    }
};

QTEST_MAIN(NoticeTest)
#include "notice_test.moc"
