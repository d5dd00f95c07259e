#include "window/grid/gridclipboard.h"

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
    const PatternReading reading = readPattern(QGuiApplication::clipboard()->text());
    if (reading.pattern)
        m_model.setPattern(*reading.pattern, GridChange::Tool);
    else
        m_tell(QStringLiteral("Vložit: ") + reading.error);
}

} // namespace ledterm
