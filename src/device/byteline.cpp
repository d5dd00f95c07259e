#include "byteline.h"

namespace ledterm {
namespace {

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'\t' || c == u',';
}

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return 99;
}

std::optional<ByteLineError::Reason> readToken(QStringView token, quint8 &out)
{
    int base = 10;
    if (token.startsWith(u'$')) {
        base = 16;
        token = token.mid(1);
    } else if (token.startsWith(u'%')) {
        base = 2;
        token = token.mid(1);
    } else if (token.size() > 2 && token[0] == u'0' && (token[1] == u'x' || token[1] == u'X')) {
        base = 16;
        token = token.mid(2);
    } else if (token.size() > 2 && token[0] == u'0' && (token[1] == u'b' || token[1] == u'B')) {
        base = 2;
        token = token.mid(2);
    }
    if (token.isEmpty())
        return ByteLineError::Reason::NotANumber;
    int value = 0;
    bool tooLarge = false;
    for (QChar c : token) {
        const int digit = digitValue(c);
        if (digit >= base)
            return ByteLineError::Reason::NotANumber;
        value = value * base + digit;
        if (value > 255) {
            tooLarge = true;
            value = 256; // stays small however many digits follow
        }
    }
    if (tooLarge)
        return ByteLineError::Reason::TooLarge;
    out = quint8(value);
    return std::nullopt;
}

} // namespace

ByteLine parseByteLine(QStringView line)
{
    ByteLine result;
    int token = 0;
    for (qsizetype i = 0; i < line.size();) {
        if (isSeparator(line[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && !isSeparator(line[end]))
            ++end;
        ++token;
        quint8 byte = 0;
        if (const auto reason = readToken(line.sliced(i, end - i), byte)) {
            result.bytes.clear();
            result.error = ByteLineError{*reason, token, i, end - i};
            return result;
        }
        result.bytes.push_back(byte);
        i = end;
    }
    return result;
}

} // namespace ledterm
