/*
 * Picks the Czech noun form that agrees with a count from a table of four forms per noun, and can
 * put the formatted number in front of it.
 */
#include "czechcount.h"

#include "czechnumber.h"

namespace ledterm {

namespace {

struct Forms {
    const char16_t *one;
    const char16_t *few;
    const char16_t *many;
    const char16_t *oneGenitive; // the genitive plural is the same as many
};

// The switch has no default, so a compiler can warn when a new noun lacks its forms. A value
// outside the enum is undefined behaviour at the end.
Forms formsOf(CzechNoun noun)
{
    switch (noun) {
    case CzechNoun::Frame: return {u"snímek", u"snímky", u"snímků", u"snímku"};
    case CzechNoun::Byte: return {u"bajt", u"bajty", u"bajtů", u"bajtu"};
    case CzechNoun::Pair: return {u"pár", u"páry", u"párů", u"páru"};
    case CzechNoun::Line: return {u"řádek", u"řádky", u"řádků", u"řádku"};
    case CzechNoun::Point: return {u"bod", u"body", u"bodů", u"bodu"};
    case CzechNoun::Entry: return {u"záznam", u"záznamy", u"záznamů", u"záznamu"};
    case CzechNoun::Character: return {u"znak", u"znaky", u"znaků", u"znaku"};
    case CzechNoun::Column: return {u"sloupec", u"sloupce", u"sloupců", u"sloupce"};
    case CzechNoun::Run: return {u"úsek", u"úseky", u"úseků", u"úseku"};
    }
    Q_UNREACHABLE();
}

} // namespace

QString czechNounFor(qint64 n, CzechNoun noun, CzechCase grammaticalCase)
{
    const Forms forms = formsOf(noun);
    // The sign does not change the form: -3 takes the same noun as 3.
    const qint64 count = n < 0 ? -n : n;
    if (grammaticalCase == CzechCase::Genitive)
        return QString::fromUtf16(count == 1 ? forms.oneGenitive : forms.many);
    if (count == 1)
        return QString::fromUtf16(forms.one);
    return QString::fromUtf16(count >= 2 && count <= 4 ? forms.few : forms.many);
}

QString czechCount(qint64 n, CzechNoun noun, CzechCase grammaticalCase)
{
    // The conversion to double is exact up to 2^53, far beyond ordinary counts.
    return czechNumber(double(n), 0) + u' ' + czechNounFor(n, noun, grammaticalCase);
}

} // namespace ledterm
