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

// What "VYPNOUT LED" puts on the wire: 0 into each digit register, 1 to 8.
inline QByteArray allLedsOffBytes()
{
    QByteArray bytes;
    for (int digit = 1; digit <= 8; ++digit)
        bytes.append(char(digit)).append('\0');
    return bytes;
}

} // namespace ledterm::test
