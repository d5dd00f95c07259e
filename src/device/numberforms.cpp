/*
 * Turns a typed byte into a number in two steps: numberForm strips the base marker, then
 * digitsValue reads the rest in that base, so a lone "$" passes the first and fails the second.
 */
#include "numberforms.h"

namespace ledterm {

// The returned digits are a view into word, whose text must outlive them.
NumberForm numberForm(QStringView word, bool basicBinary)
{
    if (word.startsWith(u"0x") || word.startsWith(u"0X"))
        return {word.mid(2), 16};
    if (word.startsWith(u"0b") || word.startsWith(u"0B"))
        return {word.mid(2), 2};
    if (word.startsWith(u'$'))
        return {word.mid(1), 16};
    if (word.startsWith(u'%') || (basicBinary && word.startsWith(u'B')))
        return {word.mid(1), 2};
    return {word, 10};
}

std::optional<int> digitsValue(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    int value = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        const int digit = (u >= u'0' && u <= u'9')   ? u - u'0'
                          : (u >= u'a' && u <= u'f') ? u - u'a' + 10
                          : (u >= u'A' && u <= u'F') ? u - u'A' + 10
                                                     : 99;
        if (digit >= base)
            return std::nullopt;
        // Capping at every digit prevents overflow: 999 goes 9, 99, 256.
        value = qMin(value * base + digit, 256);
    }
    return value;
}

} // namespace ledterm
