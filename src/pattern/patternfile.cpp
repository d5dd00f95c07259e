#include "patternfile.h"

#include <QFile>
#include <QSaveFile>

namespace ledterm {

QString savePatternFile(const QString &path, const Pattern &p)
{
    // Written in full or not at all: a failed save leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QStringLiteral("soubor nelze zapsat: %1").arg(file.errorString());
    const QString text = QStringLiteral("# Obrazec LED matice 8x8: sloupce 1 až 8, bit r - 1 je řádek r\n") + asNumbers(p) + u'\n';
    file.write(text.toUtf8());
    if (!file.commit())
        return QStringLiteral("soubor nelze zapsat: %1").arg(file.errorString());
    return {};
}

PatternReading loadPatternFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {std::nullopt, QStringLiteral("soubor nelze přečíst: %1").arg(file.errorString())};
    const QByteArray bytes = file.read(patternFileMaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("soubor nelze přečíst: %1").arg(file.errorString())};
    if (bytes.size() > patternFileMaxBytes)
        return {std::nullopt, QStringLiteral("soubor je na obrazec příliš velký")};
    return readPattern(QString::fromUtf8(bytes));
}

} // namespace ledterm
