#pragma once

#include "pattern/patternops.h"

#include <QMetaType>
#include <QTest>

Q_DECLARE_METATYPE(ledterm::Pattern)

// A failed comparison of two patterns prints their column bytes.
template <>
inline char *QTest::toString(const ledterm::Pattern &p)
{
    return qstrdup(qPrintable(QLatin1Char('{') + ledterm::asNumbers(p) + QLatin1Char('}')));
}
