/*
 * Turns a font file on disk into the sorted glyph table that running text draws from. readFontFile
 * reads the bytes under a size bound, unpacks a gzipped PSF, picks a reader by the leading bytes,
 * checks the cell against the grid and repacks the pixels as column bytes. Each failure leaves
 * early through refused, with a null font and a message for the user.
 */
#include "fontfile.h"

#include "files/saferead.h"
#include "psffont.h"
#ifdef LEDTERM_HAVE_FREETYPE
#include "pcffont.h"
#endif

#include <QFileInfo>

#ifdef LEDTERM_HAVE_ZLIB
#include <zlib.h>
#endif

#include <algorithm>

namespace ledterm {
namespace {

FontFileReading refused(const QString &why)
{
    return {nullptr, why};
}

bool gzipped(const QByteArray &bytes)
{
    return bytes.startsWith("\x1f\x8b");
}

#ifdef LEDTERM_HAVE_ZLIB
// The file unpacked, no larger than the bound; nothing when it is no gzip stream or larger.
std::optional<QByteArray> gunzipped(const QByteArray &bytes)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib accept only a gzip wrapper, not a bare zlib stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    QByteArray out;
    char buffer[16384];
    int status = Z_OK;
    // A stream cut short ends the loop too: with no input left inflate stops returning Z_OK, and
    // the Z_STREAM_END check below then gives nothing.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        // Checked after each block of at most 16384 bytes, so a small file that unpacks to a huge
        // one stops early; this status also overrides a Z_STREAM_END just reached.
        if (out.size() > fontFileMaxBytes)
            status = Z_MEM_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}
#endif

} // namespace

FontFileReading readFontFile(const QString &path)
{
    const FileReading file = readRegularFile(path, fontFileMaxBytes);
    if (file.problem) {
        if (file.problem->kind == FileProblem::Kind::TooLarge)
            return refused(QStringLiteral("soubor je na bitmapové písmo příliš velký"));
        return refused(QStringLiteral("soubor nelze přečíst: ") + file.problem->reason());
    }
    QByteArray bytes = file.bytes;
    PsfReading reading;
    const bool zipped = gzipped(bytes);
    if (zipped) {
#ifdef LEDTERM_HAVE_ZLIB
        const auto unpacked = gunzipped(bytes);
        if (!unpacked)
            return refused(QStringLiteral("soubor gzip nejde rozbalit"));
        // Only an unpacked PSF replaces the bytes; anything else stays packed, fails the signature
        // test below and is left to readPcf, which takes the path instead.
        if (unpacked->startsWith("\x36\x04") || unpacked->startsWith("\x72\xb5\x4a\x86"))
            bytes = *unpacked;
#endif
    }
    if (bytes.startsWith("\x36\x04") || bytes.startsWith("\x72\xb5\x4a\x86")) {
        reading = readPsf(bytes);
    } else {
#ifdef LEDTERM_HAVE_FREETYPE
        reading = readPcf(path);
        if (!reading.font && reading.error == u"not a font FreeType reads")
            return refused(QStringLiteral("není to písmo PSF, PCF ani BDF"));
#else
        return refused(QStringLiteral("není to písmo PSF (písma PCF a BDF tato sestava nečte)"));
#endif
    }
    if (!reading.font)
        // The readers' words are those of the build's tool, in English.
        return refused(QStringLiteral("písmo nejde přečíst (%1)").arg(reading.error));
    const PsfFont &psf = *reading.font;
    // The packing below relies on this bound: x indexes a column of the pattern, y a bit of one
    // byte.
    if (psf.width > gridSize || psf.height > gridSize)
        return refused(QStringLiteral("znaky písma mají %1×%2 bodů, matice jen 8×8").arg(psf.width).arg(psf.height));

    auto font = std::make_shared<FontFile>();
    font->path = QFileInfo(path).absoluteFilePath();
    font->name = QFileInfo(path).fileName();
    font->height = psf.height;
    font->cellWidth = psf.width;
    for (const auto &[c, glyph] : psf.glyphOf) {
        // Controls draw nothing, and the replacement character is the program's own box.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD)
            continue;
        FontEntry entry{c, {}};
        for (int x = 0; x < psf.width; ++x)
            for (int y = 0; y < psf.height; ++y)
                if (psf.pixel(glyph, x, y))
                    entry.columns[size_t(x)] |= quint8(1 << y);
        font->entries.push_back(entry);
    }
    if (font->entries.empty())
        return refused(QStringLiteral("písmo nemá žádný znak k zobrazení"));
    // glyphOf is a map: the entries come sorted already.
    return {font, {}};
}

} // namespace ledterm
