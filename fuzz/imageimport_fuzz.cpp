// The picture import, on whatever a file named as a picture may hold (every format Qt
// reads, and the GIF scan): a refusal says why and keeps nothing; what it takes keeps
// within its bounds, every frame a picture with a time; and no picture, whatever it
// holds, lights an LED at threshold 0.
#include "pattern/imageimport.h"
#include "require.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>

using namespace ledterm;

namespace {

QString inputPath()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("input"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv); // the image plugins are found through it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Bounds small enough that every input decodes in a blink.
    ImageLimits limits;
    limits.maxPixels = 1 << 20;
    limits.maxFrames = 16;
    limits.maxTotalPixels = 1 << 21;
    limits.maxFileBytes = 1 << 20;

    const QString path = inputPath();
    std::FILE *file = std::fopen(qPrintable(path), "wb");
    require(file, "the input file cannot be written");
    require(std::fwrite(data, 1, size, file) == size, "the input file cannot be written whole");
    std::fclose(file);

    const ImageReading reading = readImage(path, limits);
    if (reading.frames.empty()) {
        require(!reading.error.isEmpty(), "refused without a reason");
        return 0;
    }
    require(reading.error.isEmpty(), "a refusal that kept frames");
    require(int(reading.frames.size()) <= limits.maxFrames, "more frames than the bound");
    qint64 total = 0;
    for (size_t i = 0; i < reading.frames.size(); ++i) {
        const ImageFrame &f = reading.frames[i];
        require(!f.image.isNull(), "a frame with no picture");
        const qint64 pixels = qint64(f.image.width()) * f.image.height();
        require(pixels <= limits.maxPixels, "a picture larger than the bound");
        total += pixels;
        require(i == 0 || total <= limits.maxTotalPixels, "frames beyond the bound of all pixels");
        require(f.ms > 0, "a frame without a time");
        require(toPattern(f.image, 0, false) == Pattern{}, "threshold 0 lit an LED");
    }
    require(toFrames(reading, 128, false).size() == reading.frames.size(), "frames lost on the way to patterns");
    return 0;
}
