#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

namespace ledterm {

// Cuts received bytes into text lines as they come: CR, LF or CR LF end a line, whatever
// the receive box does with them; a line with no end yet is handed on as far as it goes,
// and a line that reaches maxBytes is cut there, so that no line grows without bound.
class LineSplitter {
public:
    struct Piece {
        QByteArray bytes; // the line's bytes, its end included
        bool continues;   // these bytes carry on the line of the piece before
        bool ended;       // the line is complete (its end came, or it reached maxBytes)
    };

    static constexpr qsizetype maxBytes = 128;

    // The pieces that this batch adds, in order.
    std::vector<Piece> feed(QByteArrayView bytes);
    // The next byte starts a new line.
    void restart();

private:
    qsizetype m_open = 0;   // bytes of the last line handed on while it has no end
    bool m_afterCr = false; // the last line ended with CR: a LF now belongs to it
};

} // namespace ledterm
