/*
 * Writes frames as lines of text and reads such text back, all or nothing. readAnimation cuts each
 * line at its comment, splits it into words, takes the first as the time and the rest as column
 * bytes, and returns at the first fault with the line number, dropping the frames read so far.
 * Unlike an Animation, which brings times into bounds, it refuses a time outside them.
 */
#include "animationfile.h"

#include "animation.h"
#include "words/czechnumber.h"
#include "device/byteline.h"
#include "device/numberforms.h"
#include "words/textcut.h"

#include <QList>
#include <QStringList>

namespace ledterm {
namespace {

// Padded to two digits, so 5 is written 0x05 and the columns of the file line up.
QString hex(quint8 b)
{
    return QStringLiteral("0x") + QString::number(b, 16).rightJustified(2, u'0').toUpper();
}

// Decimal digits only; past the longest time it stops counting, so no digit string overflows.
std::optional<int> readMs(QStringView token)
{
    if (token.isEmpty())
        return std::nullopt;
    int value = 0;
    for (QChar c : token) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The cap is one above the longest time, so 70000 ends as 60001: still a number, but one
        // that the range check in readAnimation refuses.
        value = std::min(value * 10 + (c.unicode() - u'0'), frameMaxMs + 1);
    }
    return value;
}

// The prefix chooses the base and the digits are read in it. The limit is tested before narrowing,
// since a quint8 would turn 256 into 0.
std::optional<quint8> readByte(QStringView token)
{
    const NumberForm form = numberForm(token, true);
    const std::optional<int> value = digitsValue(form.digits, form.base);
    if (!value || *value > 255)
        return std::nullopt;
    return quint8(*value);
}

// A word as a message quotes it: a pasted run of garbage is cut short, not repeated whole.
QString quoted(QStringView word)
{
    return quotedForMessage(word);
}

} // namespace

QString animationToText(const Frames &frames)
{
    QString out = QStringLiteral("# Animace pro matici LED 8x8, jeden snímek na řádek:\n"
                                 "# čas v ms, pak bajty sloupců 1 až 8; bit 0 je řádek 1 nahoře.\n");
    for (const Frame &f : frames) {
        // This space and the one before each byte set the time apart by two.
        out += QString::number(f.ms) + u' ';
        for (quint8 b : f.columns)
            out += u' ' + hex(b);
        out += u'\n';
    }
    return out;
}

AnimationReading readAnimation(const QString &text)
{
    Frames frames;
    QStringView body(text);
    if (body.startsWith(QChar(0xFEFF))) // a byte order mark that came along from a file
        body = body.sliced(1);
    // Lines and words are views into text; the frames copy numbers out, so nothing returned points
    // back at it. Skipped lines still count in n, which keeps the reported number the one an
    // editor shows.
    const QList<QStringView> lines = body.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView line = lines[n];
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
            line.truncate(hash);
        // Trimming also drops the carriage return of a Windows line end.
        const std::vector<QStringView> words = lineWords(line.trimmed());
        if (words.empty())
            continue;
        const auto failed = [n](const QString &why) {
            return AnimationReading{std::nullopt, QStringLiteral("řádek %1: %2").arg(n + 1).arg(why)};
        };
        // Tested only once a line has words, so comments and blank lines may follow the last
        // permitted frame.
        if (frames.size() == size_t(animationMaxFrames))
            return failed(QStringLiteral("animace smí mít nejvýš %1 snímků").arg(czechNumber(animationMaxFrames)));

        const std::optional<int> ms = readMs(words[0]);
        if (!ms)
            return failed(QStringLiteral("čekám čas v ms, je tu %1").arg(quoted(words[0])));
        // The message quotes the word as typed, because *ms may be the capped value.
        if (*ms < frameMinMs || *ms > frameMaxMs)
            return failed(QStringLiteral("čas %1 ms je mimo %2 až %3")
                              .arg(quoted(words[0]))
                              .arg(czechNumber(frameMinMs))
                              .arg(czechNumber(frameMaxMs)));
        Frame frame{Pattern{}, *ms};
        for (size_t i = 1; i < words.size(); ++i) {
            const std::optional<quint8> byte = readByte(words[i]);
            if (!byte)
                return failed(QStringLiteral("%1 není bajt").arg(quoted(words[i])));
            // Bytes past the eighth are still checked but not stored, so the count below can tell
            // how many there were. Missing ones stay 0 until that check refuses the line.
            if (i <= frame.columns.size())
                frame.columns[i - 1] = *byte;
        }
        if (words.size() - 1 != frame.columns.size())
            return failed(QStringLiteral("čekám 8 bajtů, je jich %1").arg(qsizetype(words.size()) - 1));
        frames.push_back(frame);
    }
    if (frames.empty())
        return {std::nullopt, QStringLiteral("soubor neobsahuje žádný snímek")};
    return {std::move(frames), {}};
}

} // namespace ledterm
