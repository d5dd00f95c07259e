/*
 * Turns a running text, a file or standard input into frames with notes, or into an error without
 * frames. A text goes straight to the scroll maker and touches no input file; everything else is
 * read once and tested for a picture before it is decoded as text. The two readers part after
 * that: for a run, the caller's choice fixes which text format is accepted, while for an export
 * the content decides and also sets whether the result is still. Failures come back as values
 * through one helper, so callers look at the error or the empty frames.
 */
#include "cli/showinput.h"

#include "files/saferead.h"
#include "pattern/animationfile.h"
#include "pattern/fontfile.h"
#include "pattern/imageimport.h"
#include "pattern/patternfile.h"
#include "pattern/scrolltext.h"

namespace ledterm {
namespace {

ShowInput refused(const QString &why)
{
    ShowInput input;
    input.error = why;
    return input;
}

// options is a copy, so the font put into it here does not reach the caller. A font file that
// cannot be read refuses the whole text instead of falling back to another font.
ShowInput scrollText(const QString &text, ScrollOptions options, const QString &fontFile)
{
    if (!fontFile.isEmpty()) {
        const FontFileReading font = readFontFile(fontFile);
        if (!font.font)
            return refused(QStringLiteral("písmo %1: %2").arg(fontFile, font.error));
        options.font.file = font.font;
    }
    const ScrollText made = makeScrollFrames(text, options);
    ShowInput input;
    input.frames = made.frames;
    // A shortened text and missing glyphs are notes, not errors: the frames are still returned,
    // and both notes can appear together.
    if (made.truncated)
        input.notes << QStringLiteral("Text byl zkrácen na prvních %1 znaků.").arg(maxScrollTextLength);
    if (!made.missing.isEmpty())
        input.notes << QStringLiteral("Tyto znaky písmo nemá, místo nich je rámeček: %1")
                           .arg(made.missing.join(QStringLiteral(", ")));
    return input;
}

} // namespace

ShowInput readShowInput(Showing showing, const QString &input, const ScrollOptions &scroll, const QString &fontFile)
{
    if (showing == Showing::Text)
        return scrollText(input, scroll, fontFile);

    // Read once, at the largest limit (a picture's): what it is shows in its bytes.
    const ImageLimits limits;
    const FileReading file = input == u"-" ? readStandardInput(limits.maxFileBytes)
                                           : readRegularFile(input, limits.maxFileBytes);
    if (file.problem) {
        // The cause in Czech only: the system's English words for it add nothing.
        return refused(QStringLiteral("soubor nelze přečíst: ") + file.problem->reason());
    }
    // This test comes before the choice between pattern and animation, so a picture is accepted
    // for either.
    if (isImage(file.bytes)) {
        const ImageReading picture = readImageBytes(file.bytes, limits);
        // An empty picture has to be refused before the resize below, which on an empty list would
        // add a frame instead of cutting the list to one.
        if (picture.frames.empty())
            return refused(picture.error);
        ShowInput read;
        read.frames = toFrames(picture, defaultImageThreshold, false);
        // The window puts an animated picture's first frame in the grid, and that is what it sends.
        if (showing == Showing::Pattern)
            read.frames.resize(1);
        else
            read.notes = picture.notes;
        return read;
    }
    if (showing == Showing::Pattern) {
        // The read above allowed as much as a picture may take, so the pattern's own limit is
        // applied here, before the bytes are decoded and parsed.
        if (file.bytes.size() > patternFileMaxBytes)
            return refused(QStringLiteral("soubor je na obrazec příliš velký"));
        const PatternReading pattern = readPattern(QString::fromUtf8(file.bytes));
        if (!pattern.pattern)
            return refused(pattern.error);
        ShowInput read;
        read.frames.push_back({*pattern.pattern, 0});
        return read;
    }
    if (file.bytes.size() > animationFileMaxBytes)
        return refused(QStringLiteral("soubor je na animaci příliš velký"));
    const AnimationReading animation = readAnimation(QString::fromUtf8(file.bytes));
    if (!animation.frames)
        return refused(animation.error);
    ShowInput read;
    read.frames = *animation.frames;
    return read;
}

// Unlike readShowInput, this keeps every frame and the notes of a picture, and adds the problem's
// detail to a read error. A running text is never marked still, whatever its number of frames.
ExportInput readExportInput(Showing showing, const QString &input, const ScrollOptions &scroll, const QString &fontFile)
{
    if (showing == Showing::Text)
        return {scrollText(input, scroll, fontFile), false};
    const ImageLimits limits;
    const FileReading file = input == u"-" ? readStandardInput(limits.maxFileBytes)
                                           : readRegularFile(input, limits.maxFileBytes);
    if (file.problem) {
        QString why = QStringLiteral("soubor nelze přečíst: ") + file.problem->reason();
        if (!file.problem->detail.isEmpty())
            why += QStringLiteral(" (") + file.problem->detail + u')';
        return {refused(why), false};
    }
    if (isImage(file.bytes)) {
        const ImageReading picture = readImageBytes(file.bytes, limits);
        if (picture.frames.empty())
            return {refused(picture.error), false};
        ShowInput read;
        read.frames = toFrames(picture, defaultImageThreshold, false);
        read.notes = picture.notes;
        // Counted on the converted frames: one frame gives a still export, two or more give an
        // animation.
        const bool still = read.frames.size() == 1;
        return {read, still};
    }
    // Pattern or animation is not yet decided here, so the animation's limit covers both.
    if (file.bytes.size() > animationFileMaxBytes)
        return {refused(QStringLiteral("soubor je na animaci příliš velký")), false};
    const QString text = QString::fromUtf8(file.bytes);
    // Eight numbers are a pattern; lines of a time and eight numbers an animation.
    const PatternReading pattern = readPattern(text);
    // The pattern is tried first, and the animation reader runs only when that fails. The
    // pattern's error is kept until then, so that a file that is neither is refused with both
    // reasons.
    if (pattern.pattern) {
        ShowInput read;
        read.frames.push_back({*pattern.pattern, 0});
        return {read, true};
    }
    const AnimationReading animation = readAnimation(text);
    if (!animation.frames)
        return {refused(QStringLiteral("není to obrazec (%1) ani animace (%2)").arg(pattern.error, animation.error)),
                false};
    // An animation stays an animation even with a single frame, so still is false here.
    ShowInput read;
    read.frames = *animation.frames;
    return {read, false};
}

} // namespace ledterm
