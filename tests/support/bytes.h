#pragma once

#include <QByteArray>

#include <initializer_list>

namespace ledterm::test {

// Bytes written as numbers: bytesOf({12, 1}).
inline QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace ledterm::test
