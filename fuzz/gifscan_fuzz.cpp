// The GIF scanner, which reads the blocks of any file that calls itself a GIF: its frame
// bound holds and cuts the same scan short, never another; a file cut in half scans as
// the start of the whole one, and a cut scan that found its end finds the same end whole.
#include "pattern/gifscan.h"
#include "require.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cstdint>

using namespace ledterm;

namespace {

GifScan scan(QByteArray bytes, int maxFrames)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    return scanGif(device, maxFrames);
}

bool startsWith(const std::vector<int> &whole, const std::vector<int> &start)
{
    return start.size() <= whole.size() && std::equal(start.begin(), start.end(), whole.begin());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    constexpr int maxFrames = 64;
    const GifScan whole = scan(bytes, maxFrames);
    require(int(whole.delays.size()) <= maxFrames, "more frames than the bound");
    for (int d : whole.delays)
        require(d >= -1 && d <= 0xFFFF, "a delay no GIF can give");
    if (!whole.screen.isValid())
        require(whole.delays.empty() && !whole.brokenOff, "frames or a break in what is no GIF");

    // A lower bound cuts the same frames short and calls the scan whole up to there.
    const int bound = int(whole.delays.size()) / 2;
    if (bound > 0) {
        const GifScan cut = scan(bytes, bound);
        require(cut.delays == std::vector<int>(whole.delays.begin(), whole.delays.begin() + bound),
                "the bound kept other frames than the first ones");
        require(!cut.brokenOff, "a scan cut by its bound said the file broke off");
    }

    const GifScan half = scan(bytes.left(bytes.size() / 2), maxFrames);
    require(startsWith(whole.delays, half.delays), "half the file scans otherwise than its start");
    if (half.screen.isValid() && !half.brokenOff && int(half.delays.size()) < maxFrames)
        require(whole.delays == half.delays && !whole.brokenOff,
                "the end found in half the file is not the whole file's end");
    return 0;
}
