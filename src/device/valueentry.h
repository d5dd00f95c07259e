#pragma once

#include "serial/comlink.h"

#include <QString>

#include <optional>

namespace ledterm {

// Which byte the value entry box sends for its current text, if any. The text is given as
// the box holds it, one '\n' per line break; the rule counts a line break as a carriage
// return and a line feed. A byte goes out only while the text ends with a line break; it
// is read from the last five characters, so from at most three of the typed line. An
// empty typed line counts as an empty entry and gives 0.
std::optional<quint8> entryByte(const QString &boxText);

// The value entry box's change handler: sends the byte for the text, then pauses.
class ValueEntry {
public:
    explicit ValueEntry(ComLink &link)
        : m_link(link)
    {
    }

    void textChanged(const QString &boxText);

private:
    ComLink &m_link;
};

} // namespace ledterm
