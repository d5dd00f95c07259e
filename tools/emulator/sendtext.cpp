/*
 * Turns escaped text into bytes. Ordinary characters gather in one run that goes through the
 * encoder, while a byte given in hex skips it and lands in the output unchanged. Failure returns
 * an empty array with *error set; success leaves *error untouched, so an empty text is no failure.
 */
#include "sendtext.h"

#include <QStringEncoder>

namespace ledemu {

QByteArray sendBytes(const QString &text, QString *error)
{
    QStringEncoder encoder("windows-1250");
    if (!encoder.isValid()) {
        *error = QStringLiteral("tomuto Qt chybí převod do kódové stránky 1250");
        return {};
    }
    QByteArray out;
    QString plain;
    const auto flush = [&] {
        if (!plain.isEmpty())
            out += QByteArray(encoder.encode(plain));
        plain.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and stands for itself.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const QChar next = text[++i];
        if (next == u'r' || next == u'n' || next == u't' || next == u'\\') {
            plain += next == u'r' ? u'\r' : next == u'n' ? u'\n' : next == u't' ? u'\t' : u'\\';
        } else if (next == u'x') {
            bool ok = false;
            const QString digits = text.mid(i + 1, 2);
            const int byte = digits.toInt(&ok, 16);
            if (!ok || digits.size() != 2 || digits.startsWith(u'-') || digits.startsWith(u'+')) {
                *error = QStringLiteral("za \\x mají stát dvě šestnáctkové číslice");
                return {};
            }
            // Keeps the order: for A\x80B the run A is encoded first, then 0x80 is added, and B
            // waits for the next flush.
            flush();
            out += char(byte);
            i += 2;
        } else {
            *error = QStringLiteral("neznámá sekvence \\") + next;
            return {};
        }
    }
    flush();
    // The encoder remembers a failure in any run, so one check after the last flush covers them
    // all.
    if (encoder.hasError()) {
        *error = QStringLiteral("text má znaky, které kódová stránka 1250 nemá");
        return {};
    }
    return out;
}

} // namespace ledemu
