/*
 * Turns typed text into a number, and a number into one byte. readNumber first drops white space
 * and folds letters to upper case, so the helpers behind it only look for capitals. An ampersand
 * selects hex or octal; everything else is read as decimal. Failure shows only in byteOfNumber,
 * since unreadable text is simply 0.
 */
#include "numberreading.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace ledterm {
namespace {

bool ignored(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

char16_t upper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

int digitValue(char16_t c, int radix)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'A' && c <= u'F')
        v = c - u'A' + 10;
    // A character that is no digit leaves v at -1, which passes this test and is returned as it
    // is; 8 in octal fails it and gives -1 too.
    return v < radix ? v : -1;
}

double readRadix(std::u16string_view s, int radix)
{
    double value = 0;
    for (char16_t c : s) {
        const int d = digitValue(c, radix);
        if (d < 0)
            break;
        // Summed in a double, so a long run of digits loses precision instead of wrapping;
        // byteOfNumber then refuses what is too large.
        value = value * radix + d;
    }
    return value;
}

double readDecimal(std::u16string_view s)
{
    // Collect the longest prefix of the form [sign] digits [. digits] [E|D [sign] digits]
    // and let the C library convert it, which rounds correctly.
    std::string number;
    size_t i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        number += char(s[i++]);
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= u'0' && s[i] <= u'9') {
            number += char(s[i]);
            digits = true;
        } else if (s[i] == u'.' && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    if (i < s.size() && (s[i] == u'E' || s[i] == u'D')) {
        // The exponent is built apart and written with e, because strtod does not know D as an
        // exponent letter.
        std::string exponent = "e";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent += char(s[j++]);
        const size_t firstDigit = j;
        while (j < s.size() && s[j] >= u'0' && s[j] <= u'9')
            exponent += char(s[j++]);
        // An exponent without digits is dropped: 5E+ reads as 5.
        if (j > firstDigit)
            number += exponent;
    }
    return std::strtod(number.c_str(), nullptr);
}

} // namespace

double readNumber(std::u16string_view text)
{
    std::u16string s;
    s.reserve(text.size());
    for (char16_t c : text) {
        if (!ignored(c))
            s += upper(c);
    }
    const std::u16string_view view(s);
    if (view.size() >= 2 && view[0] == u'&') {
        if (view[1] == u'H')
            return readRadix(view.substr(2), 16);
        if (view[1] == u'O')
            return readRadix(view.substr(2), 8);
        return 0;
    }
    return readDecimal(view);
}

std::optional<quint8> byteOfNumber(double value)
{
    // nearbyint rounds halfway cases to even in the default rounding mode.
    const double rounded = std::nearbyint(value);
    // Written as a negated range test so that NaN, which fails every comparison, is refused along
    // with the infinities.
    if (!(rounded >= double(std::numeric_limits<std::int32_t>::min())
          && rounded <= double(std::numeric_limits<std::int32_t>::max())))
        return std::nullopt;
    const auto whole = static_cast<std::int32_t>(rounded);
    // Going through unsigned gives the two's complement bits: -1 becomes 255, 256 becomes 0.
    return static_cast<quint8>(static_cast<std::uint32_t>(whole) & 0xFFu);
}

} // namespace ledterm
