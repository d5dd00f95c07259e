/*
 * Walks grapheme boundaries while counting code points to find where a text may be cut, and uses
 * that to shorten quotations.
 */
#include "textcut.h"

#include <QTextBoundaryFinder>

namespace ledterm {

qsizetype wholeCharactersWithin(QStringView text, qsizetype maxCodePoints)
{
    if (maxCodePoints <= 0)
        return 0;
    // Code points up to each boundary; the cut is the last boundary within the count.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype cut = 0;
    qsizetype codePoints = 0;
    qsizetype at = 0;
    // toNextBoundary gives -1 past the end, which stops the loop.
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        for (; at < next; ++at) {
            // A pair counts once, at its high half; a lone surrogate counts as one.
            if (!(text[at].isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate()))
                ++codePoints;
        }
        // A first character that is over the limit by itself leaves the cut at 0.
        if (codePoints > maxCodePoints)
            break;
        cut = next;
    }
    return cut;
}

QString quotedForMessage(QStringView text, qsizetype longest)
{
    const qsizetype kept = wholeCharactersWithin(text, longest);
    // The second call leaves room for the ellipsis: at 24, thirty plain letters keep 23, while
    // exactly 24 stay whole.
    QString out = kept < text.size() ? text.first(wholeCharactersWithin(text, longest - 1)).toString() + QChar(0x2026)
                                     : text.toString();
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return out;
}

} // namespace ledterm
