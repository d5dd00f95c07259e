#pragma once

#include "pattern/patternops.h"

#include <QMetaType>
#include <QStringList>
#include <QTest>

Q_DECLARE_METATYPE(ledterm::Pattern)

// A failed comparison of two patterns prints their column bytes.
template <> inline char *QTest::toString(const ledterm::Pattern &p)
{
    return qstrdup(qPrintable(QLatin1Char('{') + ledterm::asNumbers(p) + QLatin1Char('}')));
}

namespace ledterm::test {

// A pattern drawn as a picture of the grid, row 1 first: '#' a lit cell, anything else dark.
inline Pattern drawnPattern(const QStringList &rows)
{
    Pattern p{};
    for (qsizetype r = 0; r < rows.size() && r < gridSize; ++r)
        for (qsizetype c = 0; c < rows[r].size() && c < gridSize; ++c)
            if (rows[r][c] == u'#')
                p[size_t(c)] |= quint8(1 << r);
    return p;
}

} // namespace ledterm::test
