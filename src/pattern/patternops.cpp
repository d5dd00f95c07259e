/*
 * Transforms patterns, writes them as text and reads them back. Since a byte is a column, moves
 * along a row shift whole array elements and moves along a column shift bits, while the quarter
 * turn and the top to bottom mirror go LED by LED. Reading strips comments, narrows the text to
 * its bracketed part, then scans it word by word and accepts exactly eight values.
 */
#include "patternops.h"

#include "device/numberforms.h"

#include <QStringList>

namespace ledterm {
namespace {

constexpr int size = gridSize;

bool lit(const Pattern &p, int column, int row)
{
    return (p[size_t(column)] >> row) & 1;
}

QString joined(const Pattern &p, QString (*format)(quint8))
{
    QStringList parts;
    for (quint8 b : p)
        parts << format(b);
    return parts.join(u", ");
}

QString decimal(quint8 b)
{
    return QString::number(b);
}

QString hex(quint8 b)
{
    // Padded to two digits, so 14 gives 0x0E; only the digits are put in capitals, not the x.
    return QStringLiteral("0x") + QString::number(b, 16).rightJustified(2, u'0').toUpper();
}

// Comment lines (# first), C line comments and C block comments become spaces, so that
// nothing in them is read as a number and the words on either side stay apart.
QString withoutComments(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const QStringList lines = text.split(u'\n');
    // Kept from line to line, as a block comment may span several.
    bool inBlock = false;
    for (const QString &line : lines) {
        if (!inBlock && line.trimmed().startsWith(u'#')) {
            out += u'\n';
            continue;
        }
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (inBlock) {
                if (line[i] == u'*' && i + 1 < line.size() && line[i + 1] == u'/') {
                    inBlock = false;
                    ++i;
                }
                out += u' ';
            } else if (line[i] == u'/' && i + 1 < line.size() && line[i + 1] == u'/') {
                break;
            } else if (line[i] == u'/' && i + 1 < line.size() && line[i + 1] == u'*') {
                inBlock = true;
                ++i;
                out += u' ';
            } else {
                out += line[i];
            }
        }
        out += u'\n';
    }
    return out;
}

bool isWordChar(QChar c)
{
    return (c.isLetterOrNumber() && c.unicode() < 128) || c == u'_';
}

} // namespace

Pattern inverted(const Pattern &p)
{
    Pattern out;
    // ~ works on an int; the cast keeps the low eight bits, so 0x0E becomes 0xF1.
    for (size_t c = 0; c < size; ++c)
        out[c] = quint8(~p[c]);
    return out;
}

Pattern shiftedUp(const Pattern &p)
{
    Pattern out;
    // Row 1 is bit 0, so up is towards the low bits: 0x06 (rows 2 and 3) becomes 0x03.
    for (size_t c = 0; c < size; ++c)
        out[c] = quint8(p[c] >> 1);
    return out;
}

Pattern shiftedDown(const Pattern &p)
{
    Pattern out;
    for (size_t c = 0; c < size; ++c)
        out[c] = quint8(p[c] << 1);
    return out;
}

Pattern shiftedLeft(const Pattern &p)
{
    Pattern out{};
    // The last column is never assigned and stays dark from the initialisation.
    for (size_t c = 0; c + 1 < size; ++c)
        out[c] = p[c + 1];
    return out;
}

Pattern shiftedRight(const Pattern &p)
{
    Pattern out{};
    for (size_t c = 1; c < size; ++c)
        out[c] = p[c - 1];
    return out;
}

Pattern rotatedClockwise(const Pattern &p)
{
    // The LED at column x, row y goes to column 7 - y, row x.
    Pattern out{};
    // Bits are ORed in, so out has to start dark. The bottom left LED (x 0, y 7) lands in column
    // 0, bit 0, the top left.
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            if (lit(p, x, y))
                out[size_t(size - 1 - y)] |= quint8(1 << x);
    return out;
}

Pattern mirroredHorizontally(const Pattern &p)
{
    Pattern out;
    for (size_t c = 0; c < size; ++c)
        out[c] = p[size - 1 - c];
    return out;
}

Pattern mirroredVertically(const Pattern &p)
{
    Pattern out{};
    for (int c = 0; c < size; ++c)
        for (int r = 0; r < size; ++r)
            if (lit(p, c, r))
                out[size_t(c)] |= quint8(1 << (size - 1 - r));
    return out;
}

QString asNumbers(const Pattern &p)
{
    return joined(p, decimal);
}

QString asHex(const Pattern &p)
{
    return joined(p, hex);
}

QString asCArray(const Pattern &p)
{
    QString out = QStringLiteral("// Prvek c je sloupec c + 1, bit r - 1 je řádek r (bit 0 je řádek 1 nahoře).\n"
                                 "const uint8_t obrazec[8] = {\n");
    // The binary has row 8 leftmost: 14 is written 00001110, rows 2 to 4 lit.
    for (size_t c = 0; c < size; ++c)
        out +=
            QStringLiteral("    %1, // sloupec %2: %3\n").arg(hex(p[c])).arg(c + 1).arg(p[c], 8, 2, QLatin1Char('0'));
    return out + QStringLiteral("};\n");
}

QString asPicaxe(const Pattern &p)
{
    return QStringLiteral("EEPROM 0, (%1)").arg(asNumbers(p));
}

PatternReading readPattern(const QString &text)
{
    QString body = withoutComments(text);
    // Braces are tried before parentheses and only the first pair found counts, so the 0 in
    // "EEPROM 0, (14, …)" falls away.
    for (const auto &[open, close] : {std::pair{u'{', u'}'}, std::pair{u'(', u')'}}) {
        const qsizetype start = body.indexOf(open);
        if (start < 0)
            continue;
        const qsizetype end = body.indexOf(close, start);
        if (end < 0)
            return {std::nullopt, QStringLiteral("chybí uzavírací %1").arg(QChar(close))};
        body = body.mid(start + 1, end - start - 1);
        break;
    }

    std::vector<quint8> numbers;
    for (qsizetype i = 0; i < body.size();) {
        const bool prefixed = body[i] == u'$' || body[i] == u'%';
        if (!prefixed && !isWordChar(body[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        // The first character is taken unchecked, because $ and % are not word characters.
        for (++i; i < body.size() && isWordChar(body[i]); ++i) { }
        const QStringView word = QStringView(body).mid(start, i - start);
        const NumberForm form = numberForm(word, true);
        const std::optional<int> value = digitsValue(form.digits, form.base);
        if (!value)
            continue; // a word, not a number
        // Tested only once the word has proved a number, so a hyphen before an ordinary word does
        // no harm; "1-8" is refused, though.
        if (start > 0 && (body[start - 1] == u'-' || body[start - 1] == QChar(0x2212)))
            return {std::nullopt, QStringLiteral("záporné číslo -%1").arg(word)};
        // i is just past the word here. Without this check "1.5" would count as two columns, 1 and
        // 5; a full stop after a number passes.
        if (i + 1 < body.size() && body[i] == u'.' && body[i + 1].isDigit() && form.base == 10)
            return {std::nullopt,
                    QStringLiteral("%1 není celé číslo").arg(QStringView(body).mid(start, i + 2 - start))};
        if (*value > 255)
            return {std::nullopt, QStringLiteral("číslo %1 je větší než 255").arg(word)};
        numbers.push_back(quint8(*value));
    }
    if (numbers.empty())
        return {std::nullopt, QStringLiteral("text neobsahuje žádné číslo")};
    if (numbers.size() != size)
        return {std::nullopt, QStringLiteral("obrazec potřebuje 8 čísel, text jich má %1").arg(numbers.size())};
    // Left unset until the copy, which fills it entirely because the count is exactly eight.
    Pattern p;
    std::copy(numbers.begin(), numbers.end(), p.begin());
    return {p, {}};
}

qint16 columnValue(const std::array<int, gridSize> &rowStates)
{
    int value = 0;
    // Added, not ORed, since a state of 2 reaches into the next row's bit. Eight such rows give
    // 510, more than a byte holds.
    for (int r = 0; r < gridSize; ++r)
        value += rowStates[size_t(r)] << r;
    return qint16(value);
}

} // namespace ledterm
