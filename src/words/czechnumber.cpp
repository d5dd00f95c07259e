/*
 * Formats with Qt's Czech locale at a fixed number of places, then trims the zeros.
 */
#include "czechnumber.h"

#include <QLocale>

namespace ledterm {

QString czechNumber(double value, int decimals)
{
    static const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    QString text = czech.toString(value, 'f', decimals);
    const QString point = czech.decimalPoint();
    // Without a decimal point the zeros count: trimming would turn 100 into 1.
    if (decimals > 0 && text.contains(point)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        // 4,00 has become "4," by now.
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

} // namespace ledterm
