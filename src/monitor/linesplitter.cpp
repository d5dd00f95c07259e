#include "linesplitter.h"

namespace ledterm {

std::vector<LineSplitter::Piece> LineSplitter::feed(QByteArrayView bytes)
{
    std::vector<Piece> pieces;
    qsizetype start = 0;
    bool continues = m_open > 0;
    const auto cut = [&](qsizetype end, bool ended) {
        pieces.push_back({QByteArray(bytes.data() + start, end - start), continues, ended});
        start = end;
        continues = false;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == '\n' && m_afterCr) {
            // The LF of a CR LF whose CR came in the batch before: it ends that line.
            m_afterCr = false;
            continues = true;
            cut(i + 1, true);
            continue;
        }
        m_afterCr = false;
        ++m_open;
        if (b == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            else
                m_afterCr = true; // its LF may come with the next batch
            m_open = 0;
            cut(i + 1, true);
        } else if (b == '\n' || m_open == maxBytes) {
            m_open = 0;
            cut(i + 1, true);
        }
    }
    if (start < bytes.size())
        cut(bytes.size(), false);
    return pieces;
}

void LineSplitter::restart()
{
    m_open = 0;
    m_afterCr = false;
}

} // namespace ledterm
