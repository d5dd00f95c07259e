/*
 * Checks the history of sent lines without a GUI: lines go in through add(), then older() and
 * newer() step through them. The text in the box is handed over on the way up, so that stepping
 * down past the newest line can bring it back.
 */
#include "window/log/linehistory.h"

#include <QTest>

using namespace ledterm;

class LineHistoryTest : public QObject {
    Q_OBJECT
private slots:
    // Keys pressed in order: "U" Up, "D" Down; what the box shows after each.
    void walks_data()
    {
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("up to the oldest, stays there") << QStringList{"1", "2", "3"} << ""
                                                       << "UUUU" << QStringList{"3", "2", "1", "1"};
        // The second D passes the newest line and restores "12 0"; the third finds nothing newer
        // and leaves it.
        QTest::newRow("down back to what was typed") << QStringList{"1", "2"} << "12 0"
                                                     << "UUDDD" << QStringList{"2", "1", "2", "12 0", "12 0"};
        QTest::newRow("nothing sent yet") << QStringList{} << "x"
                                          << "UD" << QStringList{"x", "x"};
        QTest::newRow("a line sent twice in a row is kept once") << QStringList{"5", "5", "6"} << ""
                                                                 << "UUU" << QStringList{"6", "5", "5"};
    }
    void walks()
    {
        QFETCH(QStringList, sent);
        QFETCH(QString, typed);
        QFETCH(QString, keys);
        QFETCH(QStringList, shown);
        LineHistory history;
        for (const QString &line : sent)
            history.add(line);
        QString box = typed;
        QStringList got;
        for (QChar key : keys) {
            // An empty result means there is nowhere to go, and the box keeps its text.
            const auto line = key == u'U' ? history.older(box) : history.newer();
            if (line)
                box = *line;
            got << box;
        }
        QCOMPARE(got, shown);
    }

    void keepsTheNewestLines()
    {
        LineHistory history;
        // Ten lines too many: 0 to 9 must drop out, which leaves "10" as the oldest.
        for (int i = 0; i < LineHistory::maxLines + 10; ++i)
            history.add(QString::number(i));
        QString oldest;
        // Ends only because older() returns nothing at the oldest line instead of repeating it.
        while (const auto line = history.older(QString()))
            oldest = *line;
        QCOMPARE(oldest, QStringLiteral("10"));
    }
};

QTEST_GUILESS_MAIN(LineHistoryTest)
#include "linehistory_test.moc"
