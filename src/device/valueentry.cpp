#include "valueentry.h"

#include "numberreading.h"
#include "pacing.h"

namespace ledterm {

std::optional<quint8> entryByte(const QString &boxText)
{
    if (boxText.isEmpty() || !boxText.endsWith(u'\n'))
        return std::nullopt;

    // The typed line is empty (Enter on an empty line, or in an empty box): read it as an
    // empty entry rather than reaching back into the line before, which would send a
    // byte nobody typed.
    if (boxText.size() == 1 || boxText.at(boxText.size() - 2) == u'\n')
        return quint8(0);

    // The last five characters with each line break counted as CR LF: the final break is
    // two of them, so at most three characters come before it.
    QString window;
    for (qsizetype i = boxText.size() - 2; i >= 0 && window.size() < 3; --i)
        window.prepend(boxText.at(i) == u'\n' ? QStringLiteral("\r\n") : QString(boxText.at(i)));
    window = window.right(3) + QStringLiteral("\r\n");

    return byteOfNumber(
        readNumber(std::u16string_view(reinterpret_cast<const char16_t *>(window.utf16()), size_t(window.size()))));
}

void ValueEntry::textChanged(const QString &boxText)
{
    const std::optional<quint8> byte = entryByte(boxText);
    if (!byte)
        return;
    m_link.SENDBYTE(qint16(*byte));
    m_link.DELAY(valueEntryPauseMs);
}

} // namespace ledterm
