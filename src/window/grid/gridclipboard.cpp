/*
 * Carries the grid's pattern to and from the clipboard as text, and reports through callbacks.
 */
#include "window/grid/gridclipboard.h"

#include "pattern/codeexport.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ledterm {

void GridClipboard::copy(QString (*format)(const Pattern &), const QString &done) const
{
    QGuiApplication::clipboard()->setText(format(m_model.pattern()));
    m_told(done);
}

void GridClipboard::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    // Tried first, as only these numbers are turned back from the module's wiring. More than one
    // is refused, and the grid stays as it was.
    if (const auto numbers = readHex64(text)) {
        if (numbers->size() > 1) {
            m_tell(QStringLiteral("Vložit: text má víc čísel po 64 bitech (%1), mřížka vezme jen jedno")
                       .arg(numbers->size()));
            return;
        }
        m_model.setPattern(shownBy(m_orientation.way(), numbers->front()), GridChange::Tool);
        return;
    }
    // The other forms go into the grid as read, without turning.
    const PatternReading reading = readPattern(text);
    if (reading.pattern)
        m_model.setPattern(*reading.pattern, GridChange::Tool);
    else
        m_tell(QStringLiteral("Vložit: ") + reading.error);
}

} // namespace ledterm
