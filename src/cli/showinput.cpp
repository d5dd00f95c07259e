#include "cli/showinput.h"

#include "files/saferead.h"
#include "pattern/animationfile.h"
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

ShowInput scrollText(const QString &text, int stepMs)
{
    ScrollOptions options;
    options.stepMs = stepMs;
    const ScrollText made = makeScrollFrames(text, options);
    ShowInput input;
    input.frames = made.frames;
    if (made.truncated)
        input.notes << QStringLiteral("Text byl zkrácen na prvních %1 znaků.").arg(maxScrollTextLength);
    if (!made.missing.isEmpty())
        input.notes << QStringLiteral("Tyto znaky písmo nemá, místo nich je rámeček: %1").arg(made.missing.join(QStringLiteral(", ")));
    return input;
}

} // namespace

ShowInput readShowInput(Showing showing, const QString &input, int stepMs)
{
    if (showing == Showing::Text)
        return scrollText(input, stepMs);

    // Read once, at the largest limit (a picture's): what it is shows in its bytes.
    const ImageLimits limits;
    const FileReading file = input == u"-" ? readStandardInput(limits.maxFileBytes) : readRegularFile(input, limits.maxFileBytes);
    if (file.problem) {
        // The cause in Czech only: the system's English words for it add nothing.
        return refused(QStringLiteral("soubor nelze přečíst: ") + file.problem->reason());
    }
    if (isImage(file.bytes)) {
        const ImageReading picture = readImageBytes(file.bytes, limits);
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

} // namespace ledterm
