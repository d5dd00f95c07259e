/*
 * Checks the path from typed text to the byte sent. entryByte reads the box's text once it ends in
 * a line break, readNumber turns characters into a number, and byteOfNumber rounds that and keeps
 * its low byte. ValueEntry does this on each change of the text and sends the byte with a pause
 * after it. Text without a number reads as 0 and is sent, whereas a number beyond 32 bits or a
 * missing final break sends nothing.
 */
#include "device/numberreading.h"
#include "device/valueentry.h"
#include "recordingcomlink.h"

#include <QTest>

using namespace ledterm;
using ledterm::test::RecordingComLink;

namespace {
// Lies outside 0 to 255, so no real byte can be mistaken for it.
constexpr int nothing = -1;
}

class ValueEntryTest : public QObject {
    Q_OBJECT
private slots:
    // The box's text as QPlainTextEdit holds it ("\n" per line break) and the byte that
    // goes out, or nothing.
    void bytesForTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("byte");
        QTest::newRow("12") << "12\n" << 12;
        QTest::newRow("255") << "255\n" << 255;
        QTest::newRow("256 wraps") << "256\n" << 0;
        QTest::newRow("300") << "300\n" << 44;
        // 999 - 3 * 256 = 231.
        QTest::newRow("999") << "999\n" << 231;
        QTest::newRow("-1") << "-1\n" << 255;
        // Negative numbers wrap as two's complement: -5 + 256 = 251.
        QTest::newRow("-5") << "-5\n" << 251;
        QTest::newRow("-99") << "-99\n" << 157;
        // A half goes to the even neighbour: 2.5 becomes 2, but 3.5 in the next row becomes 4.
        QTest::newRow("2.5 to even") << "2.5\n" << 2;
        QTest::newRow("3.5 to even") << "3.5\n" << 4;
        QTest::newRow("0.5 to even") << "0.5\n" << 0;
        QTest::newRow("2.6") << "2.6\n" << 3;
        QTest::newRow("1E3") << "1E3\n" << 232;
        QTest::newRow("1d3 lower case D") << "1d3\n" << 232;
        // Still within 32 bits, and 2000000000 is a multiple of 256, so the low byte is 0.
        QTest::newRow("2E9") << "2E9\n" << 0;
        QTest::newRow("3E9 beyond 32 bits") << "3E9\n" << nothing;
        QTest::newRow("-3E9 beyond 32 bits") << "-3E9\n" << nothing;
        QTest::newRow("abc") << "abc\n" << 0;
        QTest::newRow("Enter in an empty box") << "\n" << 0;
        // Only the last three characters before the break are read, so the leading 1 is lost.
        QTest::newRow("1234 reads 234") << "1234\n" << 234;
        QTest::newRow("1000 reads 000") << "1000\n" << 0;
        QTest::newRow("&HF") << "&HF\n" << 15;
        QTest::newRow("&hf lower case") << "&hf\n" << 15;
        // The same limit cuts off the "&", and "HFF" without its prefix is no number, so it reads
        // as 0.
        QTest::newRow("&HFF reads HFF") << "&HFF\n" << 0;
        QTest::newRow("&O7") << "&O7\n" << 7;
        QTest::newRow("&O8 is no octal digit") << "&O8\n" << 0;
        QTest::newRow("1 space 2") << "1 2\n" << 12;
        QTest::newRow("tab inside") << "1\t2\n" << 12;
        QTest::newRow("stops at a letter") << "7x9\n" << 7;
        QTest::newRow("second point stops") << "1..\n" << 1;
        QTest::newRow(".5 rounds to even") << ".5\n" << 0;
        QTest::newRow("+7") << "+7\n" << 7;
        QTest::newRow("sign alone") << "-\n" << 0;
        QTest::newRow("exponent without digits") << "5E\n" << 5;
        QTest::newRow("12 after a line 255") << "255\n12\n" << 12;
        QTest::newRow("one digit after a line: CR ignored") << "255\n7\n" << 7;
        QTest::newRow("register address then data") << "1\n24\n" << 24;
        // The empty last line counts as an entry of its own, worth 0; the 255 above it is not sent
        // again.
        QTest::newRow("empty line after 255 sends 0") << "255\n\n" << 0;
        // What counts is a break at the very end, not one somewhere in the text.
        QTest::newRow("Enter in the middle") << "12\n34" << nothing;
        QTest::newRow("no Enter yet") << "12" << nothing;
        QTest::newRow("empty box") << "" << nothing;
        // 512 is read whole, and 2 * 256 leaves a low byte of 0.
        QTest::newRow("5 typed before the 1 of 12") << "512\n" << 0;
        QTest::newRow("pasted lines ending in a break") << "hello\n9\n" << 9;
    }
    void bytesForTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, byte);
        const std::optional<quint8> got = entryByte(text);
        QCOMPARE(got ? int(*got) : nothing, byte);
    }

    void roundsHalfToEvenAndWrapsTwosComplement_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("byte");
        QTest::newRow("-0.5") << -0.5 << 0;
        // -1.5 rounds to the even -2, and -2 + 256 = 254.
        QTest::newRow("-1.5") << -1.5 << 254;
        QTest::newRow("254.5") << 254.5 << 254;
        // Rounding comes before wrapping: 255.5 becomes 256, which wraps to 0.
        QTest::newRow("255.5") << 255.5 << 0;
        QTest::newRow("int32 max") << 2147483647.0 << 255;
        QTest::newRow("int32 min") << -2147483648.0 << 0;
        // The range is checked after rounding: this becomes 2147483648, one more than 32 signed
        // bits hold.
        QTest::newRow("just above int32") << 2147483647.6 << nothing;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << nothing;
    }
    void roundsHalfToEvenAndWrapsTwosComplement()
    {
        QFETCH(double, number);
        QFETCH(int, byte);
        const std::optional<quint8> got = byteOfNumber(number);
        QCOMPARE(got ? int(*got) : nothing, byte);
    }

    void readsLongerNumbersWhole()
    {
        // The rule itself has no length limit; only the box reads three characters.
        QCOMPARE(readNumber(u"  -12.5e+2x"), -1250.0);
        QCOMPARE(readNumber(u"&H1F4"), 500.0);
        QCOMPARE(readNumber(u"E5"), 0.0);
        QCOMPARE(readNumber(u""), 0.0);
    }

    void eachSendIsFollowedByItsPause()
    {
        RecordingComLink link;
        ValueEntry entry(link);
        entry.textChanged("1");
        // Each call passes the whole text, not just what was added. Only this one and "1\n24\n"
        // end in a break with a number that fits, so two bytes go out.
        entry.textChanged("1\n");
        entry.textChanged("1\n2");
        entry.textChanged("1\n24\n");
        entry.textChanged("1\n24\n3E9\n"); // beyond 32 bits: nothing, no pause
        QCOMPARE(link.calls, QStringList({"SENDBYTE 1", "DELAY 500", "SENDBYTE 24", "DELAY 500"}));
    }
};

QTEST_GUILESS_MAIN(ValueEntryTest)
#include "valueentry_test.moc"
