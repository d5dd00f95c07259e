/*
 * Turns frames, or a single picture, into source code or 64-bit numbers in a chosen format, and
 * reads such numbers back into pictures. framesAsCode and patternAsCode both go through code,
 * which picks the generator by the format's kind; the flag still tells a lone picture from an
 * animation. Each generator first passes the column bytes through toSend for the module's way, and
 * then lays them out with laidOut or hex64Of. The comments put into the output describe that
 * layout in words, so the two have to change together.
 */
#include "codeexport.h"

#include "animation.h"
#include "device/commandsequences.h"
#include "words/czechcount.h"

#include <QRegularExpression>
#include <QStringList>

namespace ledterm {
namespace {

// The two flags are rows and highFirst. Four entries share CodeKind::CArray and differ only in
// those flags, so the kind alone does not identify a format; the name does, and has to be unique
// because codeFormatNamed takes the first match. hex64Text does not read the flags of its entry,
// so changing them there would not change the numbers.
constexpr CodeFormat formats[] = {
    {CodeKind::Arduino, false, false, "arduino", u"Arduino (MAX7219)", "ino"},
    {CodeKind::MicroPython, false, false, "micropython", u"MicroPython", "py"},
    {CodeKind::Hex64, true, true, "hex64", u"hex 64 bitů", "txt"},
    {CodeKind::CArray, false, false, "c-columns", u"pole C po sloupcích, bit 0 nahoře", "h"},
    {CodeKind::CArray, false, true, "c-columns-msb", u"pole C po sloupcích, bit 7 nahoře", "h"},
    {CodeKind::CArray, true, false, "c-rows", u"pole C po řádcích, bit 0 vlevo", "h"},
    {CodeKind::CArray, true, true, "c-rows-msb", u"pole C po řádcích, bit 7 vlevo", "h"},
};

// Two digits with a small x, so 10 becomes 0x0A in every form that lists bytes.
QString hex(quint8 b)
{
    return QStringLiteral("0x") + QString::number(b, 16).rightJustified(2, u'0').toUpper();
}

// Takes the untransformed column bytes, where bit 0 is the top row; column and row both count from
// 0 and must stay below gridSize.
bool lit(const Pattern &columns, int column, int row)
{
    return (columns[size_t(column)] >> row) & 1;
}

// The eight bytes of a picture (column bytes, bit 0 the top) in the format's layout.
std::array<quint8, gridSize> laidOut(const CodeFormat &format, const Pattern &columns)
{
    // Starts all dark, because the loop only ever sets bits.
    std::array<quint8, gridSize> out{};
    for (int line = 0; line < gridSize; ++line) {
        for (int along = 0; along < gridSize; ++along) {
            // line is the output byte and along the place within it, so the row layouts swap the
            // two arguments. A single light in column 2, row 0 gives byte 2 = 0x01 by columns, or
            // 0x80 with the high bit first; by rows it gives byte 0 = 0x04, or 0x20 with the high
            // bit first.
            const bool on = format.rows ? lit(columns, along, line) : lit(columns, line, along);
            if (on)
                out[size_t(line)] |= quint8(1 << (format.highFirst ? gridSize - 1 - along : along));
        }
    }
    return out;
}

// Gives only the list itself; the brackets around it differ by language and come from the caller.
QString joinedHex(const std::array<quint8, gridSize> &bytes)
{
    QStringList out;
    for (quint8 b : bytes)
        out << hex(b);
    return out.join(QStringLiteral(", "));
}

// How the bytes lie, said the same way in every form's first comment.
QString layoutSentence(const CodeFormat &format)
{
    // The two bit numbers mirror the shift in laidOut: with highFirst the first row or column is
    // bit 7 and the last bit 0, otherwise the other way round.
    if (!format.rows)
        return QStringLiteral(
                   "bajt 0 je sloupec 1 vlevo, bajt 7 sloupec 8 vpravo (bajt c patří do registru číslice c + 1 "
                   "MAX7219); bit %1 je řádek 1 nahoře, bit %2 řádek 8 dole")
            .arg(format.highFirst ? 7 : 0)
            .arg(format.highFirst ? 0 : 7);
    return QStringLiteral(
               "bajt 0 je řádek 1 nahoře, bajt 7 řádek 8 dole; bit %1 je sloupec 1 vlevo, bit %2 sloupec 8 vpravo "
               "(sloupec c patří do registru číslice c MAX7219)")
        .arg(format.highFirst ? 7 : 0)
        .arg(format.highFirst ? 0 : 7);
}

// Tells the reader of the output that the bytes were already converted by toSend, so that they are
// not turned a second time.
QString waySentence(ModuleWay way)
{
    if (way == ModuleWay::Normal)
        return QStringLiteral("Natočení modulu: bez otočení.");
    return QStringLiteral("Natočení modulu: %1; bajty jsou přepočtené tak, aby modul takto zapojený "
                          "ukázal obrazec, jak byl nakreslen.")
        .arg(moduleWayCaption(way));
}

// The five writes of "Připravit displej", as (register, value).
std::vector<std::pair<quint8, quint8>> preparation()
{
    // The sequence alternates register and value, and each step of two makes one pair. Both
    // program generators take their start-up writes from here, so they stay the same as what the
    // program itself sends.
    std::vector<std::pair<quint8, quint8>> out;
    for (size_t i = 0; i + 1 < std::size(prepareDisplaySequence); i += 2)
        out.emplace_back(prepareDisplaySequence[i].value, prepareDisplaySequence[i + 1].value);
    return out;
}

// Carries no comment sign, since each generator puts its own // or # in front. The wording is
// fixed, so a change to prepareDisplaySequence needs a matching change here.
const QString preparationComment = QStringLiteral(
    "Jako „Připravit displej“: test vypnut, bez dekódování, všech 8 sloupců, jas 7, displej zapnut.");

// what goes in before the count, so it must not contain a place marker such as %2, which the count
// would fill.
QString headline(const Frames &frames, bool still, const QString &what)
{
    return still ? QStringLiteral("Obrazec pro matici LED 8x8 s MAX7219 %1.").arg(what)
                 : QStringLiteral("Animace pro matici LED 8x8 s MAX7219 %1, počet snímků: %2.")
                       .arg(what)
                       .arg(frames.size());
}

// Builds the sketch from top to bottom: comments, pins, data, the register write, setup and loop.
// A still picture uses frames[0] alone and is drawn once in setup, as the MAX7219 keeps showing
// what its registers hold; an animation is played from loop. frames must not be empty.
QString arduinoSketch(const Frames &frames, bool still, ModuleWay way)
{
    // The same format goes to layoutSentence and laidOut, so the comment and the bytes agree.
    const CodeFormat columns{};
    QString out = QStringLiteral("// %1\n").arg(
        headline(frames, still, QStringLiteral("jako sketch pro Arduino, bez knihovny")));
    out += QStringLiteral("// Bajty: %1.\n").arg(layoutSentence(columns));
    out += QStringLiteral("// %1\n").arg(waySentence(way));
    // Eight column bytes and a two-byte time for each frame, so 3 frames take 30 bytes.
    if (!still)
        out += QStringLiteral("// Každý snímek svítí svůj čas v ms; tabulky zabírají %1 paměti programu.\n")
                   .arg(czechCount(qint64(frames.size()) * (gridSize + 2), CzechNoun::Byte));
    out += QStringLiteral("// Piny Arduina, na které jsou zapojeny DIN, CLK a CS (LOAD) modulu:\n"
                          "const uint8_t PIN_DIN = 11;\n"
                          "const uint8_t PIN_CLK = 13;\n"
                          "const uint8_t PIN_CS = 10;\n\n");
    if (still) {
        // toSend comes first because it works on column bytes; laidOut then only arranges the
        // result.
        out += QStringLiteral("const uint8_t OBRAZEC[8] = {%1};\n\n")
                   .arg(joinedHex(laidOut(columns, toSend(way, frames[0].columns))));
    } else {
        // The tables are PROGMEM, which keeps them out of the small RAM, and loop must therefore
        // read them with pgm_read_word and pgm_read_byte. The still picture is a plain array and
        // is indexed directly.
        out += QStringLiteral("const uint16_t POCET_SNIMKU = %1;\n"
                              "const uint16_t CASY[%1] PROGMEM = {\n")
                   .arg(frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
            out += QStringLiteral("    %1, // snímek %2\n").arg(frames[i].ms).arg(i + 1);
        out += QStringLiteral("};\nconst uint8_t SNIMKY[%1][8] PROGMEM = {\n").arg(frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
            out += QStringLiteral("    {%1}, // snímek %2\n")
                       .arg(joinedHex(laidOut(columns, toSend(way, frames[i].columns))))
                       .arg(i + 1);
        out += QStringLiteral("};\n\n");
    }
    // The chip takes 16 bits, address before value, and acts on them when CS rises, so both shifts
    // have to lie between one LOW and one HIGH.
    out += QStringLiteral("// Zápis do registru MAX7219: CS dolů, adresa a hodnota nejvyšším bitem napřed, CS nahoru.\n"
                          "void zapis(uint8_t adresa, uint8_t hodnota) {\n"
                          "    digitalWrite(PIN_CS, LOW);\n"
                          "    shiftOut(PIN_DIN, PIN_CLK, MSBFIRST, adresa);\n"
                          "    shiftOut(PIN_DIN, PIN_CLK, MSBFIRST, hodnota);\n"
                          "    digitalWrite(PIN_CS, HIGH);\n"
                          "}\n\n"
                          "void setup() {\n"
                          "    pinMode(PIN_DIN, OUTPUT);\n"
                          "    pinMode(PIN_CLK, OUTPUT);\n"
                          "    pinMode(PIN_CS, OUTPUT);\n"
                          "    digitalWrite(PIN_CLK, LOW);\n"
                          "    digitalWrite(PIN_CS, HIGH);\n");
    out += QStringLiteral("    // %1\n").arg(preparationComment);
    // These writes stand in setup ahead of any column, so the chip is out of test and decode mode
    // before a picture arrives.
    for (const auto &[address, value] : preparation())
        out += QStringLiteral("    zapis(%1, %2);\n").arg(hex(address)).arg(value);
    // setup is still open here: each branch closes it, because the still one first adds the loop
    // that draws the picture. Columns count from 0 and the chip's digit registers from 1, hence c
    // + 1.
    if (still) {
        out += QStringLiteral("    for (uint8_t c = 0; c < 8; ++c)\n"
                              "        zapis(c + 1, OBRAZEC[c]);\n"
                              "}\n\n"
                              "void loop() {\n"
                              "}\n");
    } else {
        out += QStringLiteral("}\n\n"
                              "void loop() {\n"
                              "    for (uint16_t s = 0; s < POCET_SNIMKU; ++s) {\n"
                              "        for (uint8_t c = 0; c < 8; ++c)\n"
                              "            zapis(c + 1, pgm_read_byte(&SNIMKY[s][c]));\n"
                              "        delay(pgm_read_word(&CASY[s]));\n"
                              "    }\n"
                              "}\n");
    }
    return out;
}

// Follows the same order as the sketch, but keeps each time and its bytes together in one tuple,
// so there is no separate table of times. Like the sketch, it needs at least one frame.
QString microPython(const Frames &frames, bool still, ModuleWay way)
{
    const CodeFormat columns{};
    QString out = QStringLiteral("# %1\n").arg(headline(frames, still, QStringLiteral("v MicroPythonu")));
    out += QStringLiteral("# Bajty: %1.\n").arg(layoutSentence(columns));
    out += QStringLiteral("# %1\n").arg(waySentence(way));
    out += QStringLiteral("# Zapojení: DIN na MOSI a CLK na SCK sběrnice SPI číslo SPI_ID, CS (LOAD) na pin CS_PIN.\n"
                          "# Uložen jako main.py běží po zapnutí desky.\n"
                          "from machine import Pin, SPI\n"
                          "import time\n\n"
                          "SPI_ID = 1\n"
                          "CS_PIN = 5\n\n");
    if (still) {
        // The double brackets are needed: bytes takes one iterable, here a tuple of eight numbers.
        out += QStringLiteral("OBRAZEC = bytes((%1))\n\n")
                   .arg(joinedHex(laidOut(columns, toSend(way, frames[0].columns))));
    } else {
        out += QStringLiteral("# (čas v ms, bajty sloupců 1 až 8)\nSNIMKY = [\n");
        for (size_t i = 0; i < frames.size(); ++i)
            out += QStringLiteral("    (%1, bytes((%2))),  # snímek %3\n")
                       .arg(frames[i].ms)
                       .arg(joinedHex(laidOut(columns, toSend(way, frames[i].columns))))
                       .arg(i + 1);
        out += QStringLiteral("]\n\n");
    }
    // The pairs become a tuple that priprav walks through, where the sketch writes out one call
    // for each.
    QStringList writes;
    for (const auto &[address, value] : preparation())
        writes << QStringLiteral("(%1, %2)").arg(hex(address)).arg(value);
    out += QStringLiteral("# %1\nPRIPRAVA = (%2)\n\n").arg(preparationComment, writes.join(QStringLiteral(", ")));
    // Polarity 0 and phase 0 make the data valid on the rising clock edge, where the MAX7219
    // samples it. Address and value go in one write while cs is low, so they arrive as one 16-bit
    // word.
    out += QStringLiteral("spi = SPI(SPI_ID, baudrate=1000000, polarity=0, phase=0)\n"
                          "cs = Pin(CS_PIN, Pin.OUT, value=1)\n\n\n"
                          "def zapis(adresa, hodnota):\n"
                          "    cs.value(0)\n"
                          "    spi.write(bytes((adresa, hodnota)))\n"
                          "    cs.value(1)\n\n\n"
                          "def priprav():\n"
                          "    for adresa, hodnota in PRIPRAVA:\n"
                          "        zapis(adresa, hodnota)\n\n\n");
    // Run as the main script it prepares the display and draws; when imported it still opens the
    // bus and the pin, but sends nothing until a function is called.
    if (still) {
        out += QStringLiteral("def zobraz():\n"
                              "    for c in range(8):\n"
                              "        zapis(c + 1, OBRAZEC[c])\n\n\n"
                              "if __name__ == \"__main__\":\n"
                              "    priprav()\n"
                              "    zobraz()\n");
    } else {
        out += QStringLiteral("def prehraj():\n"
                              "    while True:\n"
                              "        for ms, sloupce in SNIMKY:\n"
                              "            for c in range(8):\n"
                              "                zapis(c + 1, sloupce[c])\n"
                              "            time.sleep_ms(ms)\n\n\n"
                              "if __name__ == \"__main__\":\n"
                              "    priprav()\n"
                              "    prehraj()\n");
    }
    return out;
}

// Padded to 16 digits, so dark rows at the top still show as zeros and all the numbers have equal
// length.
QString hex64Number(const Pattern &columns)
{
    return QStringLiteral("0x") + QString::number(hex64Of(columns), 16).rightJustified(16, u'0').toUpper();
}

// Everything but the numbers stands behind a #, which lets readHex64 take the text back. The times
// are in those comments too, so reading returns the pictures without them.
QString hex64Text(const Frames &frames, bool still, ModuleWay way)
{
    QString out = QStringLiteral("# %1\n").arg(
        still ? QStringLiteral("Obrazec pro matici LED 8x8 jako jedno 64bitové číslo.")
              : QStringLiteral("Animace pro matici LED 8x8, jedno 64bitové číslo na snímek, počet snímků: %1.")
                    .arg(frames.size()));
    out += QStringLiteral(
        "# Nejvyšší bajt je řádek 1 nahoře, nejnižší řádek 8 dole; v bajtu je nejvyšší bit sloupec 1 vlevo\n"
        "# (sloupec c patří do registru číslice c MAX7219).\n");
    out += QStringLiteral("# %1\n").arg(waySentence(way));
    // A lone picture has no number or time to tell, so its line is the bare value.
    if (still)
        return out + hex64Number(toSend(way, frames[0].columns)) + u'\n';
    for (size_t i = 0; i < frames.size(); ++i)
        out += QStringLiteral("%1  # snímek %2: %3 ms\n")
                   .arg(hex64Number(toSend(way, frames[i].columns)))
                   .arg(i + 1)
                   .arg(frames[i].ms);
    return out;
}

// The one generator that is given the format, since its layout varies: the heading, the field
// name, the layout sentence and the bytes all follow from it.
QString cArray(const CodeFormat &format, const Frames &frames, bool still, ModuleWay way)
{
    const QString bytesName = format.rows ? QStringLiteral("radky") : QStringLiteral("sloupce");
    QString out = QStringLiteral("// %1\n").arg(
        still ? QStringLiteral("Obrazec pro matici LED 8x8 jako pole C, %1.")
                    .arg(format.rows ? QStringLiteral("po řádcích") : QStringLiteral("po sloupcích"))
              : QStringLiteral(
                    "Animace pro matici LED 8x8 jako pole C, počet snímků: %1; každý má svůj čas v ms a 8 bajtů %2.")
                    .arg(frames.size())
                    .arg(format.rows ? QStringLiteral("po řádcích") : QStringLiteral("po sloupcích")));
    out += QStringLiteral("// Bajty: %1.\n").arg(layoutSentence(format));
    out += QStringLiteral("// %1\n#include <stdint.h>\n\n").arg(waySentence(way));
    // A still picture becomes a plain array with no struct around it; its frame's time is left
    // out.
    if (still)
        return out
               + QStringLiteral("const uint8_t obrazec[8] = {%1};\n")
                     .arg(joinedHex(laidOut(format, toSend(way, frames[0].columns))));
    out += QStringLiteral("const struct { uint16_t ms; uint8_t %1[8]; } snimky[%2] = {\n")
               .arg(bytesName)
               .arg(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        out += QStringLiteral("    {%1, {%2}}, // snímek %3\n")
                   .arg(frames[i].ms)
                   .arg(joinedHex(laidOut(format, toSend(way, frames[i].columns))))
                   .arg(i + 1);
    return out + QStringLiteral("};\n");
}

// Expects frames that are not empty, with times already in bounds, as the generators check
// neither. With no default label, a compiler can warn when a new kind is not handled; such a value
// would end at the last return, with both text and error empty.
AnimationExport code(const CodeFormat &format, const Frames &frames, bool still, ModuleWay way)
{
    switch (format.kind) {
    case CodeKind::Arduino: return {arduinoSketch(frames, still, way), {}};
    case CodeKind::MicroPython: return {microPython(frames, still, way), {}};
    case CodeKind::Hex64: return {hex64Text(frames, still, way), {}};
    case CodeKind::CArray: return {cArray(format, frames, still, way), {}};
    }
    return {};
}

// A line without its # or // comment.
QString withoutLineComments(const QString &text)
{
    // The match stops at the line end, so the lines below a comment survive. Being static, the
    // expression is built once.
    static const QRegularExpression comment(QStringLiteral("(#|//)[^\n]*"));
    return QString(text).remove(comment);
}

} // namespace

// The span points into the static table, so it stays valid for the whole run.
std::span<const CodeFormat> codeFormats()
{
    return formats;
}

// The match is exact, including case: arduino is found, Arduino is not.
std::optional<CodeFormat> codeFormatNamed(QStringView name)
{
    for (const CodeFormat &format : formats) {
        if (name == QLatin1StringView(format.name))
            return format;
    }
    return std::nullopt;
}

QString codeFormatNames()
{
    QStringList names;
    for (const CodeFormat &format : formats)
        names << QString::fromLatin1(format.name);
    return names.join(QStringLiteral(", "));
}

AnimationExport framesAsCode(const CodeFormat &format, const Frames &frames, ModuleWay way)
{
    // Must come before code: an empty list would leave the tables without a frame, and the sketch
    // and C forms store times in 16 bits.
    if (const QString problem = framesProblem(frames); !problem.isEmpty())
        return {{}, problem};
    return code(format, frames, false, way);
}

// Needs no check, as it builds exactly one frame itself. frameDefaultMs only fills the field; no
// still form prints it.
AnimationExport patternAsCode(const CodeFormat &format, const Pattern &pattern, ModuleWay way)
{
    return code(format, Frames{{pattern, frameDefaultMs}}, true, way);
}

// Row 0 is the highest byte and column 0 the highest bit in it, so that corner is bit 7 * 8 + 7 =
// 63 and the opposite one bit 0. A light in column 2, row 0 is bit 56 + 5 = 61, or
// 0x2000000000000000. The 1 has to be a quint64 before the shift, since an int is too narrow for
// it. Nothing is turned here; callers pass the columns through toSend first where needed.
quint64 hex64Of(const Pattern &columns)
{
    quint64 number = 0;
    for (int row = 0; row < gridSize; ++row)
        for (int column = 0; column < gridSize; ++column)
            if (lit(columns, column, row))
                number |= quint64(1) << ((gridSize - 1 - row) * 8 + (gridSize - 1 - column));
    return number;
}

// The exact inverse of hex64Of, with the same shift, so a change to one must be made in the other.
// Each 64-bit number is some picture, so there is nothing to refuse: 0x2000000000000000 gives
// columns[2] = 0x01 and the rest dark.
Pattern patternOfHex64(quint64 number)
{
    Pattern columns{};
    for (int row = 0; row < gridSize; ++row)
        for (int column = 0; column < gridSize; ++column)
            if ((number >> ((gridSize - 1 - row) * 8 + (gridSize - 1 - column))) & 1)
                columns[size_t(column)] |= quint8(1 << row);
    return columns;
}

std::optional<std::vector<Pattern>> readHex64(const QString &text)
{
    // With 0x, 9 to 16 digits are taken; without it, exactly 16. The lower limit passes over
    // ordinary bytes and 32-bit values such as 0x3C, and the word boundaries keep a longer run
    // from being read in part. A number of 9 digits leaves the top three rows dark.
    static const QRegularExpression number(QStringLiteral("\\b(?:0[xX]([0-9A-Fa-f]{9,16})|([0-9A-Fa-f]{16}))\\b"));
    std::vector<Pattern> out;
    // Comments go first, so that no digits inside them are taken for a picture.
    auto matches = number.globalMatch(withoutLineComments(text));
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        // Just one of the two groups takes part in a match; an empty first group means the number
        // had no 0x.
        const QString digits = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        // At most 16 hex digits always fit 64 bits, so the conversion needs no success flag.
        out.push_back(patternOfHex64(digits.toULongLong(nullptr, 16)));
    }
    // Text without a single number gives nullopt, so a returned list always holds at least one
    // picture, in the order of the text.
    if (out.empty())
        return std::nullopt;
    return out;
}

} // namespace ledterm
