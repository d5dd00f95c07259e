/*
 * Splits a line into words and reads each as one byte, giving either all the bytes or the first
 * error with its place. The words are views into the line, so its storage must outlive them, and
 * parseByteLine() relies on this to find an error's position.
 */
#include "byteline.h"

#include "numberforms.h"

namespace ledterm {
namespace {

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'\t' || c == u',';
}

// Returns nothing on success; out is written only then.
std::optional<ByteLineError::Reason> readToken(QStringView token, quint8 &out)
{
    const NumberForm form = numberForm(token);
    const std::optional<int> value = digitsValue(form.digits, form.base);
    if (!value)
        return ByteLineError::Reason::NotANumber;
    if (*value > 255)
        return ByteLineError::Reason::TooLarge;
    out = quint8(*value);
    return std::nullopt;
}

} // namespace

std::vector<QStringView> lineWords(QStringView line)
{
    std::vector<QStringView> words;
    for (qsizetype i = 0; i < line.size();) {
        // Separators in a row make no empty words: "11,,7" gives two words, as does "11, 7".
        if (isSeparator(line[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && !isSeparator(line[end]))
            ++end;
        words.push_back(line.sliced(i, end - i));
        i = end;
    }
    return words;
}

ByteLine parseByteLine(QStringView line)
{
    ByteLine result;
    int token = 0;
    for (QStringView word : lineWords(line)) {
        ++token;
        quint8 byte = 0;
        if (const auto reason = readToken(word, byte)) {
            // Bytes read before the bad word are dropped, so no partial line is left. For "11 300"
            // the word 300 exceeds 255 and is reported as token 2, position 3, length 3.
            result.bytes.clear();
            result.error = ByteLineError{*reason, token, word.data() - line.data(), word.size()};
            return result;
        }
        result.bytes.push_back(byte);
    }
    return result;
}

} // namespace ledterm
