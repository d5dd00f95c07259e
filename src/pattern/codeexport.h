#pragma once

#include "animationexport.h"
#include "frame.h"
#include "orientation.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

namespace ledterm {

// The code a board runs, made from the grid's picture or the strip's frames.
enum class CodeKind {
    Arduino,     // a sketch that prepares the MAX7219 and plays the frames by itself
    MicroPython, // a module: the frames as a list and a loop over machine.SPI writes
    Hex64,       // one 64-bit number a picture, as web matrix editors exchange them
    CArray,      // the bytes as a C array, by columns or by rows
};

// One form of code and how its bytes lie. Only the C array has a choice of layout; the
// sketch and the MicroPython module keep the chip's columns, the 64-bit number its rows.
struct CodeFormat {
    CodeKind kind = CodeKind::CArray;
    bool rows = false;             // a byte per row (else per column)
    bool highFirst = false;        // bit 7 (else bit 0) is the top row of a column, the left column of a row
    const char *name = "";         // on the command line: "arduino", "c-rows-msb", …
    const char16_t *caption = u""; // in the menus: "Arduino (MAX7219)", "pole C po řádcích, bit 7 vlevo", …
    const char *suffix = "";       // of the file it is saved as

    QString captionText() const { return QString::fromUtf16(caption); }
};

// Every form, in the menus' order.
std::span<const CodeFormat> codeFormats();
std::optional<CodeFormat> codeFormatNamed(QStringView name);
// "arduino, micropython, …" for a usage line.
QString codeFormatNames();

// The strip's frames, each for its time, as the code; the bytes are those a module wired
// `way` takes to show the frames as they were drawn. An empty text and the reason when the
// frames cannot be had (none, a time out of bounds).
AnimationExport framesAsCode(const CodeFormat &format, const Frames &frames, ModuleWay way = ModuleWay::Normal);
// The grid's one picture, shown and kept (no times, no loop).
AnimationExport patternAsCode(const CodeFormat &format, const Pattern &pattern, ModuleWay way = ModuleWay::Normal);

// The 64-bit form of column bytes: the most significant byte is row 1 at the top, and in
// each byte the most significant bit is column 1 at the left, so that the number written
// out in binary is the picture row by row.
quint64 hex64Of(const Pattern &columns);
Pattern patternOfHex64(quint64 number);

// The 64-bit numbers in a text, in order: 0x and nine to sixteen hex digits, or sixteen
// hex digits bare; # and // start comments. Nothing when the text holds none, so that
// other forms are read as before.
std::optional<std::vector<Pattern>> readHex64(const QString &text);

} // namespace ledterm
