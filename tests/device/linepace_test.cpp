/*
 * Checks how long a byte occupies a serial line and which paces are refused. The byte time is the
 * start bit, data bits, parity bit if used and stop bits, times 1000 and divided by the baud rate.
 * A pace must lie within 1 to 1000 ms and must not be shorter than that time; paceProblem returns
 * the Czech reason, or nothing when the pace will do.
 */
#include "device/linepace.h"

#include <QTest>

#include <algorithm>
#include <limits>

using namespace ledterm;

namespace {

SerialSettings line(int baud, int dataBits, SerialSettings::Parity parity, SerialSettings::StopBits stop)
{
    SerialSettings s;
    // No value expected below depends on the port name.
    s.port = "COM1";
    s.baud = baud;
    s.dataBits = dataBits;
    s.parity = parity;
    s.stopBits = stop;
    return s;
}

using P = SerialSettings::Parity;
using S = SerialSettings::StopBits;

// 1 start + 8 data + 1 stop = 10 bits, so a byte takes 10000 / 2400 = 4.1667 ms.
const SerialSettings default8N1 = line(2400, 8, P::None, S::One);

} // namespace

Q_DECLARE_METATYPE(ledterm::SerialSettings)

class LinePaceTest : public QObject {
    Q_OBJECT
private slots:
    void byteTime_data()
    {
        QTest::addColumn<SerialSettings>("settings");
        QTest::addColumn<double>("ms");
        QTest::newRow("2400 8N1: ten bits") << default8N1 << 10000.0 / 2400;
        // 1 start + 8 data + 1 parity + 2 stop = 12 bits; 12000 / 2400 = 5 ms.
        QTest::newRow("2400 8E2: twelve bits") << line(2400, 8, P::Even, S::Two) << 5.0;
        // 1 + 5 + 1.5 bits: the count must not be cut to a whole number, or 25 ms would become
        // 23.3.
        QTest::newRow("300 5N1.5: seven and a half bits") << line(300, 5, P::None, S::OneAndHalf) << 25.0;
        QTest::newRow("1200 7O1: ten bits") << line(1200, 7, P::Odd, S::One) << 10000.0 / 1200;
        QTest::newRow("110 6M1: mark parity is a bit too") << line(110, 6, P::Mark, S::One) << 9000.0 / 110;
        // A rate of 0 gives 0 instead of a division by zero, which leaves a pace with no line
        // limit to break.
        QTest::newRow("unknown rate") << line(0, 8, P::None, S::One) << 0.0;
    }
    void byteTime()
    {
        QFETCH(SerialSettings, settings);
        QFETCH(double, ms);
        // QCOMPARE allows doubles a tiny relative difference, so the order of the division and
        // multiplication does not matter.
        QCOMPARE(lineByteMs(settings), ms);
    }

    void problems_data()
    {
        QTest::addColumn<SerialSettings>("settings");
        QTest::addColumn<double>("pace");
        QTest::addColumn<QString>("problem"); // empty: none
        QTest::newRow("the default") << default8N1 << paceDefaultMs << QString();
        QTest::newRow("2400 8N1, the shortest pace is longer than a byte") << default8N1 << 5.0 << QString();
        QTest::newRow("2400 8N1, shorter than a byte")
            << default8N1 << 3.0 << QStringLiteral("při 2400 Bd trvá bajt na lince 4,17 ms; tempo 3 ms je kratší");
        QTest::newRow("2400 8N1, a fraction below a byte")
            << default8N1 << 4.16 << QStringLiteral("při 2400 Bd trvá bajt na lince 4,17 ms; tempo 4,16 ms je kratší");
        // Equal is allowed: the pace is refused only when it is below the byte time.
        QTest::newRow("2400 8E2, exactly a byte") << line(2400, 8, P::Even, S::Two) << 5.0 << QString();
        QTest::newRow("2400 8E2, just under a byte")
            << line(2400, 8, P::Even, S::Two) << 4.99
            << QStringLiteral("při 2400 Bd trvá bajt na lince 5 ms; tempo 4,99 ms je kratší");
        // 1 + 5 + 1 = 7 bits take 2.92 ms.
        QTest::newRow("2400 5N1, a short frame") << line(2400, 5, P::None, S::One) << 5.0 << QString();
        QTest::newRow("300 5N1.5, inside the bounds but shorter than a byte")
            << line(300, 5, P::None, S::OneAndHalf) << 20.0
            << QStringLiteral("při 300 Bd trvá bajt na lince 25 ms; tempo 20 ms je kratší");
        QTest::newRow("300 5N1.5, exactly a byte") << line(300, 5, P::None, S::OneAndHalf) << 25.0 << QString();
        // 10000 / 110 = 90.91 ms, so a pace within the bounds can still be too short for a slow
        // line.
        QTest::newRow("110 8N1, a preset the line is too slow for")
            << line(110, 8, P::None, S::One) << 50.0
            << QStringLiteral("při 110 Bd trvá bajt na lince 90,91 ms; tempo 50 ms je kratší");
        // 4.17 is the figure the message shows for 4.1667, so a user who types it back is
        // accepted.
        QTest::newRow("2400 8N1, the line's own byte time") << default8N1 << 4.17 << QString();
        // Two decimals would print 4,17 for both and three 4,167, so decimals are added until the
        // figures differ.
        QTest::newRow("2400 8N1, a hair short of a byte: figures that differ")
            << default8N1 << 4.1666
            << QStringLiteral("při 2400 Bd trvá bajt na lince 4,1667 ms; tempo 4,1666 ms je kratší");
        // At five decimals both still read 4,16667; the sixth tells them apart.
        QTest::newRow("2400 8N1, shorter than a millionth shows")
            << default8N1 << 4.1666664
            << QStringLiteral("při 2400 Bd trvá bajt na lince 4,166667 ms; tempo 4,166666 ms je kratší");
        // A byte takes 1.04 ms here.
        QTest::newRow("9600 8N1, a pace below the old shortest") << line(9600, 8, P::None, S::One) << 2.0 << QString();
        // A byte takes 0.09 ms, so only the lower bound can refuse this pace.
        QTest::newRow("115200 8N1, below the shortest pace")
            << line(115200, 8, P::None, S::One) << 0.5 << QStringLiteral("tempo 0,5 ms je mimo 1 až 1\u00A0000 ms");
        QTest::newRow("115200 8N1, above the longest pace")
            << line(115200, 8, P::None, S::One) << 1000.5
            << QStringLiteral("tempo 1\u00A0000,5 ms je mimo 1 až 1\u00A0000 ms");
        QTest::newRow("the longest pace") << default8N1 << paceMaxMs << QString();
        // A byte takes 33.33 ms at this rate, so -1 breaks both rules; the bounds are the one
        // reported.
        QTest::newRow("negative, even on a slow line")
            << line(300, 8, P::None, S::One) << -1.0 << QStringLiteral("tempo -1 ms je mimo 1 až 1\u00A0000 ms");
        QTest::newRow("zero") << default8N1 << 0.0 << QStringLiteral("tempo 0 ms je mimo 1 až 1\u00A0000 ms");
        QTest::newRow("unknown rate: only the bounds") << line(0, 8, P::None, S::One) << 5.0 << QString();
        // Comparisons with NaN are false, so a check written as below the minimum or above the
        // maximum would let it pass. It has a text of its own.
        QTest::newRow("not a number") << default8N1 << std::numeric_limits<double>::quiet_NaN()
                                      << QStringLiteral("tempo není číslo");
    }
    void problems()
    {
        QFETCH(SerialSettings, settings);
        QFETCH(double, pace);
        QFETCH(QString, problem);
        QCOMPARE(paceProblem(pace, settings).value_or(QString()), problem);
    }

    // Each preset can be chosen on the line the program starts with, and the default is one.
    void presetsFitTheDefaultLine()
    {
        // A preset below 4.1667 ms would fail here.
        for (double preset : pacePresetsMs)
            QCOMPARE(paceProblem(preset, default8N1), std::nullopt);
        // The search compares exactly: the default must be the same double as a preset, not merely
        // close to it.
        QVERIFY(std::find(pacePresetsMs.begin(), pacePresetsMs.end(), paceDefaultMs) != pacePresetsMs.end());
    }
};

QTEST_GUILESS_MAIN(LinePaceTest)
#include "linepace_test.moc"
