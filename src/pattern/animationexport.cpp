/*
 * Turns checked frames into source text, either a C array or a whole PICAXE program with its data
 * table. Both forms run framesProblem first and return its message in error with no text; the
 * PICAXE form also refuses more frames than its EEPROM holds. The PICAXE table and the playback
 * loop written after it share one layout, so a change to the bytes of a frame has to be made in
 * both and in picaxeFrameBytes.
 */
#include "animationexport.h"

#include "animation.h"
#include "device/commandsequences.h"
#include "words/czechcount.h"

#include <QStringList>

namespace ledterm {
namespace {

// Two digits, so 10 becomes 0x0A; only the digits are put in upper case, the x stays small.
QString hex(quint8 b)
{
    return QStringLiteral("0x") + QString::number(b, 16).rightJustified(2, u'0').toUpper();
}

} // namespace

AnimationExport animationAsCArray(const Frames &frames)
{
    // Besides refusing an empty strip, this keeps each time within the uint16_t field written
    // below, as frameMaxMs is under 65535.
    if (const QString problem = framesProblem(frames); !problem.isEmpty())
        return {{}, problem};
    // The count stands in the template twice as %1, and the single arg fills both places.
    QString out = QStringLiteral(
                      "// Animace pro matici LED 8x8, počet snímků: %1. Každý má svůj čas v ms a bajty sloupců.\n"
                      "// Bajt c (od 0) patří do registru číslice c + 1 MAX7219, tedy sloupci c + 1;\n"
                      "// bit 0 je řádek 1 nahoře.\n"
                      "#include <stdint.h>\n\n"
                      "const struct { uint16_t ms; uint8_t sloupce[8]; } snimky[%1] = {\n")
                      .arg(frames.size());
    for (const Frame &f : frames) {
        QStringList columns;
        for (quint8 b : f.columns)
            columns << hex(b);
        out += QStringLiteral("    {%1, {%2}},\n").arg(f.ms).arg(columns.join(u", "));
    }
    return {out + QStringLiteral("};\n"), {}};
}

AnimationExport animationAsPicaxe(const Frames &frames)
{
    if (const QString problem = framesProblem(frames); !problem.isEmpty())
        return {{}, problem};
    // Worked out before the limit is tested because the refusal quotes it: 26 frames would need
    // 260 bytes.
    const qsizetype tableBytes = qsizetype(frames.size()) * picaxeFrameBytes;
    if (frames.size() > size_t(picaxeMaxFrames))
        return {{},
                QStringLiteral("do EEPROM PICAXE (%1) se vejde nejvýš %2, animace jich má %3 a zabrala by %4")
                    .arg(czechCount(picaxeEepromBytes, CzechNoun::Byte), czechCount(picaxeMaxFrames, CzechNoun::Frame))
                    .arg(frames.size())
                    .arg(czechCount(tableBytes, CzechNoun::Byte))};

    // cas is the word w0, made of b0 and b1, so the loop fills it by reading two bytes; the other
    // symbols start at b2 to stay clear of it. misto fits a byte, as a full table ends at 250.
    QString out =
        QStringLiteral(
            "' Animace pro matici LED 8x8 přes MAX7219, počet snímků: %1; tabulka zabírá %2 z %3 bajtů EEPROM.\n"
            "' Snímek v tabulce: čas v ms (dolní bajt, pak horní), pak bajty sloupců 1 až 8;\n"
            "' bajt sloupce c patří do registru číslice c, tedy sloupci c; bit 0 je řádek 1 nahoře.\n"
            "' Podprogram zapis posílá do registru adresa bajt hodnota: doplňte ho pro své piny.\n\n"
            "symbol cas = w0 ' b0 je jeho dolní bajt, b1 horní\n"
            "symbol adresa = b2\n"
            "symbol hodnota = b3\n"
            "symbol misto = b4\n"
            "symbol snimek = b5\n"
            "symbol sloupec = b6\n\n")
            .arg(frames.size())
            .arg(tableBytes)
            .arg(picaxeEepromBytes);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame &f = frames[i];
        // Low byte first, as the loop reads them: 1000 ms becomes 232, 3, since 3 * 256 + 232 =
        // 1000.
        QStringList bytes{QString::number(f.ms & 0xFF), QString::number((f.ms >> 8) & 0xFF)};
        for (quint8 b : f.columns)
            bytes << QString::number(b);
        // Each frame has a fixed address, so the 25th starts at 240 and ends at 249.
        out +=
            QStringLiteral("EEPROM %1, (%2) ' snímek %3\n").arg(i * picaxeFrameBytes).arg(bytes.join(u", ")).arg(i + 1);
    }

    // The same preparation the program sends before it draws: test off, no decode, all
    // eight columns scanned, middle intensity, display on.
    out += QStringLiteral("\n' Test vypnut, bez dekódování, všech 8 sloupců, jas 7, displej zapnut.\n");
    // The sequence alternates register and value, so the loop goes by pairs; the i + 1 test keeps
    // it from reading past the end.
    for (size_t i = 0; i + 1 < std::size(prepareDisplaySequence); i += 2) {
        out += QStringLiteral("adresa = $%1\nhodnota = %2\ngosub zapis\n")
                   .arg(QString::number(prepareDisplaySequence[i].value, 16).rightJustified(2, u'0').toUpper())
                   .arg(prepareDisplaySequence[i + 1].value);
    }

    // misto goes back to 0 on every pass and moves on by 2 + 8 bytes a frame, in step with the
    // addresses above. The goto before zapis keeps the program from running into the subroutine,
    // which is entered only by gosub.
    out += QStringLiteral("\nhlavni:\n"
                          "    misto = 0\n"
                          "    for snimek = 1 to %1\n"
                          "        read misto, b0\n"
                          "        misto = misto + 1\n"
                          "        read misto, b1\n"
                          "        misto = misto + 1\n"
                          "        for sloupec = 1 to 8\n"
                          "            read misto, hodnota\n"
                          "            misto = misto + 1\n"
                          "            adresa = sloupec\n"
                          "            gosub zapis\n"
                          "        next sloupec\n"
                          "        pause cas\n"
                          "    next snimek\n"
                          "    goto hlavni\n\n"
                          "zapis:\n"
                          "    ' Sem patří zápis do MAX7219 po jeho sériovém rozhraní: LOAD dolů, 16 bitů\n"
                          "    ' (adresa, pak hodnota, nejvyšší bit první) na DIN, každý s pulzem CLK, LOAD nahoru.\n"
                          "    return\n")
               .arg(frames.size());
    return {out, {}};
}

} // namespace ledterm
