/*
 * Checks the Czech wording of counts against a table whose rows hold a number, a noun, a
 * grammatical case and the finished text. QTest fills the table from the _data slot, then runs the
 * slot of the same name once per row. The text is compared whole with what czechCount returns, and
 * its last word with what czechNounFor returns, so both functions must agree on the form.
 */
#include "words/czechcount.h"

#include <QTest>

using namespace ledterm;

Q_DECLARE_METATYPE(ledterm::CzechNoun)
Q_DECLARE_METATYPE(ledterm::CzechCase)

class CzechCountTest : public QObject {
    Q_OBJECT
private slots:
    void countsTakeTheirForm_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<CzechNoun>("noun");
        QTest::addColumn<CzechCase>("grammaticalCase");
        QTest::addColumn<QString>("text");
        // The expected text also serves as the row's name in the test output. Rows that give no
        // case are nominative.
        const auto row = [](qint64 n, CzechNoun noun, const char *text, CzechCase c = CzechCase::Nominative) {
            QTest::addRow("%s", text) << n << noun << c << QString::fromUtf8(text);
        };
        using N = CzechNoun;
        using C = CzechCase;
        // The numbers where the form changes, and those that look as if it should.
        row(0, N::Frame, "0 snímků");
        row(1, N::Frame, "1 snímek");
        row(2, N::Frame, "2 snímky");
        row(4, N::Frame, "4 snímky");
        row(5, N::Frame, "5 snímků");
        row(11, N::Frame, "11 snímků");
        row(12, N::Frame, "12 snímků");
        // The whole number decides, not its last digit: 21 and 22 take the form of 5, not those of
        // 1 and 2.
        row(21, N::Frame, "21 snímků");
        row(22, N::Frame, "22 snímků");
        row(25, N::Frame, "25 snímků");
        row(67, N::Frame, "67 snímků");
        row(101, N::Frame, "101 snímků");
        row(1000, N::Frame, "1\u00a0000 snímků");
        // The sign does not change the form: -1 takes the singular, as 1 does.
        row(-1, N::Frame, "-1 snímek");
        // Each noun the program counts.
        row(1, N::Byte, "1 bajt");
        row(3, N::Byte, "3 bajty");
        row(16, N::Byte, "16 bajtů");
        row(1, N::Pair, "1 pár");
        row(2, N::Pair, "2 páry");
        row(8, N::Pair, "8 párů");
        row(1, N::Line, "1 řádek");
        row(3, N::Line, "3 řádky");
        row(20, N::Line, "20 řádků");
        row(1, N::Point, "1 bod");
        row(2, N::Point, "2 body");
        row(64, N::Point, "64 bodů");
        row(1, N::Entry, "1 záznam");
        row(4, N::Entry, "4 záznamy");
        row(100000, N::Entry, "100\u00a0000 záznamů");
        row(1, N::Character, "1 znak");
        row(2, N::Character, "2 znaky");
        row(5, N::Character, "5 znaků");
        row(1, N::Column, "1 sloupec");
        row(3, N::Column, "3 sloupce");
        row(8, N::Column, "8 sloupců");
        row(1, N::Run, "1 úsek");
        row(2, N::Run, "2 úseky");
        row(12, N::Run, "12 úseků");
        // After "z": one takes its own genitive, any other count the plural's.
        row(1, N::Byte, "1 bajtu", C::Genitive);
        row(2, N::Byte, "2 bajtů", C::Genitive);
        row(16, N::Byte, "16 bajtů", C::Genitive);
        row(0, N::Byte, "0 bajtů", C::Genitive);
        row(1, N::Frame, "1 snímku", C::Genitive);
        row(3, N::Frame, "3 snímků", C::Genitive);
        // The same word as the nominative after 3, so the number alone cannot tell which form is
        // meant.
        row(1, N::Column, "1 sloupce", C::Genitive);
        row(1, N::Line, "1 řádku", C::Genitive);
    }
    void countsTakeTheirForm()
    {
        QFETCH(qint64, n);
        QFETCH(CzechNoun, noun);
        QFETCH(CzechCase, grammaticalCase);
        QFETCH(QString, text);
        QCOMPARE(czechCount(n, noun, grammaticalCase), text);
        // The noun is what follows the last plain space: "1 snímek" leaves "snímek".
        QCOMPARE(czechNounFor(n, noun, grammaticalCase), text.section(u' ', -1));
    }
};

QTEST_GUILESS_MAIN(CzechCountTest)
#include "czechcount_test.moc"
