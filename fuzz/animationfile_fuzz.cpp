// The animation file's reader: whatever it accepts is a strip the window can hold, every
// frame's time within bounds, and written out again it reads back the same; whatever it
// refuses says why and names nothing else.
#include "pattern/animation.h"
#include "pattern/animationfile.h"
#include "require.h"

#include <QString>

#include <cstdint>

using namespace ledterm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const AnimationReading reading = readAnimation(text);
    if (!reading.frames) {
        require(!reading.error.isEmpty(), "refused without a reason");
        return 0;
    }
    const Frames &frames = *reading.frames;
    require(!frames.empty(), "an empty strip accepted");
    require(frames.size() <= size_t(animationMaxFrames), "more frames than a strip holds");
    for (const Frame &frame : frames)
        require(frame.ms >= frameMinMs && frame.ms <= frameMaxMs, "a frame time out of bounds");
    const AnimationReading again = readAnimation(animationToText(frames));
    require(again.frames && *again.frames == frames, "written out and read again it reads otherwise");
    return 0;
}
