// fontgen: writes a bitmap font's glyphs, in the matrix's column order, as a C++ table
// for the program to build in. Fails when the font lacks printable ASCII or a Czech letter,
// or its cell does not fit the 8x8 matrix. A console font (.psf) is read by our own
// reader, an X11 font (.pcf, .pcf.gz) through FreeType.
//   fontgen FONT OUTPUT.cpp TABLE

#include "monitor/codepage1250.h"
#include "pcffont.h"
#include "psffont.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <set>

using namespace ledterm;

namespace {

// The letters a Czech text needs; without them the running text is no use.
constexpr char32_t czechLetters[] = U"áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ";

QString named(char32_t c)
{
    return QStringLiteral("%1 (U+%2)")
        .arg(QString::fromUcs4(&c, 1), QStringLiteral("%1").arg(quint32(c), 4, 16, QLatin1Char('0')).toUpper());
}

int fail(const QString &why)
{
    std::fprintf(stderr, "fontgen: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return fail(QStringLiteral("usage: fontgen FONT OUTPUT.cpp TABLE"));
    const QString fontPath = QString::fromLocal8Bit(argv[1]);
    const QString table = QString::fromLocal8Bit(argv[3]);
    PsfReading reading;
    if (fontPath.endsWith(QLatin1String(".psf"))) {
        QFile in(fontPath);
        if (!in.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1: %2").arg(fontPath, in.errorString()));
        reading = readPsf(in.readAll());
    } else {
        reading = readPcf(fontPath);
    }
    if (!reading.font)
        return fail(QStringLiteral("%1: %2").arg(fontPath, reading.error));
    const PsfFont &font = *reading.font;
    if (font.width > 8 || font.height > 8)
        return fail(QStringLiteral("%1: glyphs of %2x%3 do not fit the 8x8 matrix")
                        .arg(fontPath)
                        .arg(font.width)
                        .arg(font.height));

    // Printable ASCII and the Czech letters are a must; the rest of code page 1250, the
    // code page of the line, is wanted, and what the font lacks shows as the box.
    std::set<char32_t> needed(std::begin(czechLetters), std::end(czechLetters) - 1);
    for (char32_t c = 0x20; c < 0x7F; ++c)
        needed.insert(c);
    std::set<char32_t> wanted;
    for (int b = 0x80; b < 0x100; ++b)
        if (decodeCodePage1250(quint8(b)) != 0xFFFD)
            wanted.insert(decodeCodePage1250(quint8(b)));
    const auto lacking = [&font](const std::set<char32_t> &set) {
        QStringList names;
        for (char32_t c : set)
            if (!font.glyphOf.count(c))
                names << named(c);
        return names.join(QStringLiteral(", "));
    };
    if (const QString names = lacking(needed); !names.isEmpty())
        return fail(QStringLiteral("%1 has no glyph for %2").arg(fontPath, names));
    if (const QString names = lacking(wanted); !names.isEmpty())
        std::fprintf(stderr, "fontgen: note: %s has no glyph for %s; a running text shows them as a box\n",
                     qPrintable(fontPath), qPrintable(names));

    QString out;
    out += QStringLiteral("// Made at build time by fontgen from %1; do not edit.\n\n"
                          "#include \"pattern/fontdata.h\"\n\n"
                          "namespace ledterm {\nnamespace {\n\nconstexpr FontEntry entries[] = {\n")
               .arg(QFileInfo(fontPath).fileName());
    int count = 0;
    for (const auto &[c, glyph] : font.glyphOf) {
        // Controls draw nothing, and the replacement character is the program's own box.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD)
            continue;
        QStringList columns;
        for (int x = 0; x < 8; ++x) {
            quint8 column = 0;
            for (int y = 0; y < font.height; ++y)
                if (x < font.width && font.pixel(glyph, x, y))
                    column |= quint8(1 << y);
            columns << QStringLiteral("0x%1").arg(column, 2, 16, QLatin1Char('0'));
        }
        out += QStringLiteral("    {0x%1, {%2}},\n").arg(quint32(c), 4, 16, QLatin1Char('0')).arg(columns.join(u", "));
        ++count;
    }
    out += QStringLiteral("};\n\n} // namespace\n\n"
                          "const FontTable %1{%2, entries}; // %3 characters\n\n"
                          "} // namespace ledterm\n")
               .arg(table)
               .arg(font.width)
               .arg(count);

    QSaveFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out.toUtf8()) < 0 || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    return 0;
}
